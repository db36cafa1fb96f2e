#pragma once

#include <memory>
#include <optional>

#include "platform/navigation/navi_manager.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view_controller.h"

namespace ui {
class Button;
class Label;
class MapView;
class View;
}  // namespace ui

namespace platform::map {
class Overlay;
}

namespace platform::navigation {

class NaviViewController;

class NaviViewControllerDelegate {
public:
    virtual ~NaviViewControllerDelegate() = default;
    // The "关闭" button: the delegate ends the guidance.
    virtual void naviViewControllerCloseButtonClicked(NaviViewController&) {}
};

// How the guidance is shown: following the position, or the whole route.
enum class NaviShowMode { CarPositionLocked = 1, Overview = 2 };

// The navigation view: a given map view (borrowed while the view is shown,
// put back where it was, with its frame, when it goes), the route on it,
// and a panel with the next manoeuvre, the road, what is left and "关闭".
// The manager presents it over the whole screen.
class NaviViewController : public ui::ViewController {
public:
    NaviViewController(std::shared_ptr<ui::MapView> mapView, std::weak_ptr<NaviViewControllerDelegate> delegate);
    ~NaviViewController() override;

    void setDelegate(std::weak_ptr<NaviViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<NaviViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setShowMode(NaviShowMode mode);
    NaviShowMode showMode() const { return showMode_; }
    const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }

    // The manager's: the route to draw and where guidance stands.
    void showRoute(const NaviRoute& route);
    void showInfo(const NaviInfo& info);

    // What the panel shows.
    std::string manoeuvreText() const;
    std::string roadText() const;
    std::string remainText() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void borrowMap();
    void returnMap();
    void frameMap();

    std::shared_ptr<ui::MapView> mapView_;
    std::weak_ptr<NaviViewControllerDelegate> delegate_;
    NaviShowMode showMode_ = NaviShowMode::CarPositionLocked;
    std::shared_ptr<ui::Label> manoeuvre_;
    std::shared_ptr<ui::Label> road_;
    std::shared_ptr<ui::Label> remain_;
    std::shared_ptr<ui::Button> close_;
    std::shared_ptr<map::Overlay> overlay_;
    std::optional<NaviRoute> route_;
    std::optional<Coordinate> position_;
    // Where the map was before the view took it.
    std::weak_ptr<ui::View> mapHome_;
    std::size_t mapIndex_ = 0;
    ui::Rect mapFrame_;
    bool borrowed_ = false;
};

// "1.2公里" or "350米"; "15分钟" (at least 1).
std::string distanceText(long long metres);
std::string durationText(long long seconds);

}  // namespace platform::navigation
