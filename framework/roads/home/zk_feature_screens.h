#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The framework's screens that one screen opens and another feature builds,
// by class name. Each feature installs its factory when it lands; asking
// for one still empty logs "<Class> is not built yet: nothing opens" and
// gives nothing. Main thread only.
class ZKFeatureScreens {
public:
    using Factory = std::function<std::shared_ptr<ui::ViewController>()>;

    static void install(const std::string& className, Factory factory);
    static std::shared_ptr<ui::ViewController> make(const std::string& className);
    // Tests: every factory gone.
    static void reset();
};

// A map screen whose next map move searches whatever the distance moved
// (the parking finder and the bicycle station map).
class ZKJustOpenedScreen {
public:
    virtual ~ZKJustOpenedScreen() = default;
    virtual void setPushOrPopView(bool justOpened) = 0;
};
