#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// One process-wide holder of a screen it does not keep alive: the public
// group list puts itself here when it loads, so the answer of a fetch, which
// names no screen, reaches the list that is alive then. Main thread only.
class ObjectWeakContainer {
public:
    static ObjectWeakContainer& sharedInstance();

    std::shared_ptr<ui::ViewController> obj() const { return obj_.lock(); }
    void setObj(std::weak_ptr<ui::ViewController> obj) { obj_ = std::move(obj); }

private:
    ObjectWeakContainer() = default;
    std::weak_ptr<ui::ViewController> obj_;
};
