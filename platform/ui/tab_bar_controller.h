#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/tab_bar.h"
#include "platform/ui/view_controller.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked before a tap on a tab selects its controller; false refuses.
    virtual bool tabBarControllerShouldSelectViewController(TabBarController& /*tabs*/, ViewController& /*controller*/) {
        return true;
    }
    // After a tap selected a controller (also the one already selected).
    virtual void tabBarControllerDidSelectViewController(TabBarController& /*tabs*/, ViewController& /*controller*/) {}
};

// Children side by side, one shown at a time, chosen by the tab bar along
// the bottom (one tab per child, from each child's tabBarItem()).
//
// Switching (a tap or setSelectedIndex) is not animated: the old child's
// viewWillDisappear, the new one's viewWillAppear, then viewDidDisappear and
// viewDidAppear, all inside the call. A tap asks the delegate first (it may
// refuse), and tells it afterwards; selecting in code asks nobody. A tap on
// the selected tab of a navigation controller pops it to its root.
//
// The tab bar hides while the selected child is a navigation controller
// whose stack holds a controller that hidesBottomBarWhenPushed. The selected
// child's view reaches under the translucent tab bar when its
// edgesForExtendedLayout include the bottom edge.
class TabBarController : public ViewController, public TabBarDelegate {
public:
    static constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    // Keeps the selected controller when it stays, else selects the first.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::size_t selectedIndex() const { return selected_; }
    // Out of range: nothing.
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Whether the selected child hides the tab bar now.
    bool hidesTabBarForSelection() const;
    // Places the tab bar and the selected view.
    void layoutContent();
    // Children report changes that move the bar.
    void childStackDidChange() { layoutContent(); }
    void childTabBarItemDidChange();

    // --- ViewController ---
    void loadView() override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return selectedViewController(); }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override {
        return selectedViewController();
    }

    // --- TabBarDelegate ---
    bool tabBarShouldSelectItem(TabBar& bar, TabBarItem& item) override;
    void tabBarDidSelectItem(TabBar& bar, TabBarItem& item) override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding() const override;

private:
    void select(std::size_t index);
    void installSelectedView();
    void syncItems();
    void wire();
    std::size_t indexOfItem(const TabBarItem& item) const;

    std::shared_ptr<TabBar> tabBar_;
    std::shared_ptr<View> containerView_;
    std::size_t selected_ = kNoSelection;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    bool wired_ = false;
};

}  // namespace ui
