#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/bicycle/commute/zk_bike_dowork_attr_object.h"
#include "framework/bicycle/commute/zk_bike_dowork_set_view.h"
#include "framework/bicycle/commute/zk_select_point_view_controller_delegate.h"
#include "framework/core/city/zk_map_point_attr_object.h"
#include "platform/map/annotation.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/view_controller.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class MapView;
}  // namespace ui
class ZKWebViewController;

// The commute planner's first screen: the stations within 500 m of the last
// known position on the shared map, the chosen one's card (its figures and
// "设为出发地", which stores it as the start station and opens the
// destination screen), the settings panel, the locate button and the
// rental records ("租车记录"). Creating it refreshes the home and company
// points from the server (unsent points stay); each appearance asks for the
// stations again and each departure hands the map back clean. Main loop.
class ZKBikeDoworkViewStartController : public ui::ViewController,
                                        public ui::MapViewDelegate,
                                        public ZKBikeDoworkSetViewDelegate,
                                        public ZKSelectPointViewControllerDelegate {
public:
    static constexpr const char* kClassName = "ZKBikeDoworkViewStartController";
    static constexpr const char* kRecordsTitle = "租车记录";
    static constexpr const char* kRecordsPath = "/morlask/bike.php?s=/home/BikeLendRevert/revertBike/phone/";

    static std::shared_ptr<ZKBikeDoworkViewStartController> create();
    // Waits for the requests the screens started (tests, exit).
    static void waitForBackgroundWork();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void backBtnAction();
    void leftItemBtnAction();
    void locationBtnAction();
    void setBtnAction();
    void setStartingBtnAction();

    // ZKBikeDoworkSetViewDelegate
    void ZKBikeDoworkSetView_didOkAction() override;
    void ZKBikeDoworkSetView_didSetHomeAddress() override;
    void ZKBikeDoworkSetView_didSetCompanyAddress() override;
    // ZKSelectPointViewControllerDelegate
    void ZKSelectPointViewController_didSelectPointSuccess(
        const std::shared_ptr<const ZKSelectPointAttrObject>& point) override;

    // ui::MapViewDelegate
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) override;
    void mapViewDidAddAnnotationViews(ui::MapView& map,
                                      const std::vector<std::shared_ptr<ui::AnnotationView>>& views) override;
    void mapViewDidSelectAnnotationView(ui::MapView& map, ui::AnnotationView& view) override;

    // The rental-record address of the current account; none without one
    // (the account is escaped as one path segment).
    static std::optional<std::string> rentalRecordsAddress();

    // What the screen shows, for tests and the console.
    const std::shared_ptr<ZKBikeDoworkAttrObject>& selectedStation() const { return selectBikeAttr_; }
    const std::vector<std::shared_ptr<ZKBikeDoworkAttrObject>>& stations() const { return array_bikeList_; }
    bool isExistBikeInfo() const { return isExistBikeInfo_; }
    bool isWaiting() const;
    const std::shared_ptr<ui::Label>& cardAddressLabel() const { return label_bikeAddress_; }
    const std::shared_ptr<ui::Label>& cardBorrowLabel() const { return label_bikeBorrow_; }
    const std::shared_ptr<ui::Label>& cardReturnLabel() const { return label_bikeReturn_; }
    const std::shared_ptr<ZKBikeDoworkSetView>& settingsPanel() const { return bikeSetView_; }

    ZKBikeDoworkViewStartController();

private:
    std::shared_ptr<ZKBikeDoworkViewStartController> self();
    void createZKMapView();
    void createNaviBar();
    void createLocationBtn();
    void createSetBtn();
    void createBikeDetailInfoView();
    void updateButtonFrames();
    void updateBikeDetailInfoViewFrame();
    void updateBikeDetailInfo(const std::shared_ptr<ZKBikeDoworkAttrObject>& station);
    void createGrayBackView();
    void startWaitAnimation();
    void stopWaitAnimation();
    void enterZKSelectPointView();
    void requestBikeList();
    void showStations(unsigned long long query, std::optional<ZKBikeDoworkStations> found);
    void open(const std::shared_ptr<ui::ViewController>& screen);
    bool isPositionPin(const platform::map::Annotation& pin) const;
    bool isSelectedPin(const platform::map::Annotation& pin) const;
    void paintPins(ui::MapView& map);

    double leftWidth_ = 0;
    double topHeight_ = 0;
    double bikeDetailInfoViewHeight_ = 0;
    bool isExistBikeInfo_ = false;
    std::shared_ptr<ZKBikeDoworkSetView> bikeSetView_;
    std::shared_ptr<ui::ViewController> zkBikeDoworkEndView_;
    std::shared_ptr<ui::ViewController> zkSelectPointView_;
    std::shared_ptr<ZKWebViewController> zkWebView_;
    std::shared_ptr<ZKBikeDoworkAttrObject> selectBikeAttr_;
    std::string selectAddressType_;
    std::shared_ptr<ui::Button> btn_location_;
    std::shared_ptr<ui::Button> btn_set_;
    ui::Size locationSize_;
    std::shared_ptr<ui::View> bikeDetailInfoView_;
    std::shared_ptr<ui::View> grayBackView_;
    std::shared_ptr<ui::View> view_navibar_;
    std::shared_ptr<ui::Label> label_bikeAddress_;
    std::shared_ptr<ui::Label> label_bikeBorrow_;
    std::shared_ptr<ui::Label> label_bikeReturn_;
    std::shared_ptr<ui::ActivityIndicatorView> waitActivity_;
    std::vector<std::shared_ptr<platform::map::PointAnnotation>> array_mapAnamation_;
    std::vector<std::shared_ptr<ZKBikeDoworkAttrObject>> array_bikeList_;
    std::shared_ptr<platform::map::PointAnnotation> positionPin_;
    std::shared_ptr<ui::MapView> zkMapView_;
    std::shared_ptr<ZKMapPointAttrObject> gpsPointAttr_;
    // The latest station query; an older answer is dropped.
    unsigned long long query_ = 0;
    bool queryRunning_ = false;
};
