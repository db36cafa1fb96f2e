#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/maps/zk_old_map_search_object.h"
#include "framework/core/users/zk_old_user_point.h"
#include "framework/roads/home/zk_feature_screens.h"
#include "platform/location/location.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Timer;
}
namespace ui {
class ActivityIndicatorView;
class Label;
class MapView;
class View;
}  // namespace ui

// A map screen that looks for places around the map's centre. While shown it
// borrows the framework's one map view, centres it on the stored position
// (else the deployment's city centre) and keeps the stored position up to
// date from the map's reports. One second after the map comes to rest more
// than 500 m from the centre it last searched (or at the first rest after an
// opening with pushOrPopView), it prepares a request for 1000 m around the
// centre and hands it to createPointSearch(), which a subclass overrides.
// It also offers a fading warning bubble and a dimmed wait layer.
//
// The timer and the search step both run on the main loop: the step is
// posted once when the timer fires, and does nothing when the screen gave
// the map back meanwhile. Main loop only.
class ZKOldMapSelectPointViewController : public ui::ViewController,
                                          public ui::MapViewDelegate,
                                          public ZKOldMapSearchObjectDelegate,
                                          public ZKJustOpenedScreen {
public:
    static constexpr double kMoveThreshold = 500;  // metres; exactly 500 does not search
    static constexpr std::int64_t kSearchRadius = 1000;
    static constexpr double kSearchDelay = 1.0;
    static constexpr const char* kSearchKeyword = "停车";
    static constexpr double kZoomOnAppearance = 16;
    static constexpr const char* kPositionName = "当前位置";
    static constexpr const char* kNoParkingWarning = "屏幕中心点1公里范围内无停车位信息";
    static constexpr int kWarningSeconds = 4;

    ZKOldMapSelectPointViewController();
    ~ZKOldMapSelectPointViewController() override;

    const std::shared_ptr<ui::MapView>& zkMapView() const { return zkMapView_; }
    bool pushOrPopView() const { return pushOrPopView_; }
    void setPushOrPopView(bool justOpened) override { pushOrPopView_ = justOpened; }
    std::uint64_t pointType() const { return pointType_; }
    void setPointType(std::uint64_t type) { pointType_ = type; }
    const std::shared_ptr<ui::Label>& label_warning() const { return label_warning_; }

    // What the screen holds, for tests and the console.
    const std::shared_ptr<ZKOldMapSearchObject>& zkMapSearchObj() const { return zkMapSearchObj_; }
    const std::shared_ptr<ZKOldUserPoint>& gpsPointAttr() const { return gpsPointAttr_; }
    const platform::Coordinate& lastCenterCoord() const { return lastCenterCoord_; }
    bool isUpdatePoint() const { return isUpdatePoint_; }
    bool hasSearchTimer() const { return searchTimer_ != nullptr; }
    bool isWaiting() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The subclass's search with the prepared request; the base searches
    // nothing. The search step ignores the answer.
    virtual bool createPointSearch(const std::shared_ptr<ZKOldMapSearchAttr>& request);
    // A bubble with the text that fades out over `seconds`.
    void createWarnInfo(const std::string& text, int seconds);
    void openWaitActivity();
    void closeWaitActivity();
    // Centres the map on the stored position (else the city centre); the
    // zoom stays.
    void gpsLocationBtnAction();

    // platform::MapViewStateDelegate
    void mapViewRegionWillChange(platform::MapViewState&, bool animated) override;
    void mapViewRegionDidChange(platform::MapViewState&, bool animated) override;
    void mapViewDidUpdateUserLocation(platform::MapViewState&, const platform::Location& location) override;

    // ZKOldMapSearchObjectDelegate: the base answers a failure alone.
    void ZKOldMapSearchObject_didSearchFailInfo(const std::string& text) override;

protected:
    // The map centre for the stored position: the current one, else the
    // last one, copied into gpsPointAttr; none when neither is stored. The
    // city centre when the stored point's latitude or longitude is not above
    // 1.
    std::optional<platform::Coordinate> storedCentre();
    // Whether gpsPointAttr holds a known position (latitude and longitude
    // both above 1).
    bool knowsPosition() const;
    // The search request, made on first use.
    const std::shared_ptr<ZKOldMapSearchAttr>& searchAttr();
    void startSearchTimer();
    void stopSearchTimer();
    // The step the timer posts (public for nobody: the timer calls it).
    void searchAroundBuildThread();

    template <typename Screen>
    std::shared_ptr<Screen> selfAs() {
        return std::dynamic_pointer_cast<Screen>(shared_from_this());
    }

private:
    void createZKMapSearchObjc();
    void createZKMapView();
    void showWarningInfo(const std::string& text);
    static platform::Coordinate cityCentre();

    std::shared_ptr<ui::MapView> zkMapView_;
    bool pushOrPopView_ = false;
    std::uint64_t pointType_ = 0;
    std::shared_ptr<ui::Label> label_warning_;
    std::shared_ptr<ZKOldMapSearchObject> zkMapSearchObj_;
    std::shared_ptr<ZKOldMapSearchAttr> zkSearchAttr_;
    std::shared_ptr<ZKOldUserPoint> gpsPointAttr_;
    std::shared_ptr<platform::Timer> searchTimer_;
    platform::Coordinate lastCenterCoord_{0, 0};
    bool isUpdatePoint_ = false;
    std::shared_ptr<ui::View> grayBackView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
};
