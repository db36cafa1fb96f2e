#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The wallet scanner's result protocol: the scanner and the code's text, on
// the main thread.
class YPQRCodeDelegate {
public:
    virtual ~YPQRCodeDelegate() = default;
    virtual void YPQRCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                                  const std::string& code) = 0;
};
