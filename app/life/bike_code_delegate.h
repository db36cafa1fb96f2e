#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The bicycle scanner's result protocol: once it has read a code and
// stopped, the scanner hands itself and the code's text to its delegate on
// the main thread. The scanner does not leave the screen itself.
class BikeCodeDelegate {
public:
    virtual ~BikeCodeDelegate() = default;
    virtual void bikeCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                                  const std::string& code) = 0;
};
