#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/maps/zk_old_map_search_models.h"
#include "framework/violations/parking/zk_old_map_select_point_view_controller.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"

namespace platform::map {
class PointAnnotation;
}
namespace ui {
class Button;
class ImageView;
}  // namespace ui
class ZKOldNaviRoutPlanViewController;

// "停车位": the parking places within 1 km of the map centre as numbered pins
// with a panel for the chosen one (name, state in its colour, distance and
// hourly price, address) and its route button; above the map a destination
// search in the city whose picks are kept in a history (ZKParkLocalObject).
// Choosing a destination moves the map there, and the move brings the
// parking search (the base's rule).
//
// The places, pins and selection outlive a disappearance (the shared map
// still goes back clean) and come back with the screen unless a search is
// due. Pin 1 is preselected once per result; a pin view made again shows
// the current choice. Main loop only.
class ZKParkViewController : public ZKOldMapSelectPointViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::SearchBarDelegate {
public:
    static constexpr const char* kTitle = "停车位";
    static constexpr const char* kPlaceholder = "输入目的地";
    static constexpr const char* kHistoryHeader = "  搜索历史";
    static constexpr const char* kClearHistoryTitle = "清除历史纪录";
    static constexpr const char* kNoParkingMessage = "屏幕中心点1公里范围内无停车位信息！";
    static constexpr const char* kNoPositionMessage = "未获取到当前位置";
    static constexpr const char* kPinIdentifier = "selectPointAnnationDentify";
    static constexpr const char* kCellIdentifier = "parkInfoListCell";
    static constexpr const char* kUnknownPrice = "未知";

    enum ListType : std::uint64_t { kListNone = 0, kListKeyword = 1, kListHistory = 2 };

    ZKParkViewController();
    ~ZKParkViewController() override;

    // The panel's texts: a state's colour, and the distance with the price
    // (none: the position is not known).
    static ui::Color stateColour(const std::string& state);
    static std::string distanceText(std::optional<float> metres, const std::string& price);

    // What the screen holds, for its tests and the console.
    std::uint64_t parkListType() const { return parkListType_; }
    const std::vector<ZKOldCollectPointAttr>& array_keywordList() const { return array_keywordList_; }
    const std::vector<ZKOldCollectPointAttr>& array_historyList() const { return array_historyList_; }
    const std::vector<ZKParkPointAttr>& array_parkList() const { return array_parkList_; }
    const std::vector<std::shared_ptr<platform::map::PointAnnotation>>& array_annations() const {
        return array_annations_;
    }
    const std::optional<ZKParkPointAttr>& selectParkAttr() const { return selectParkAttr_; }
    const std::shared_ptr<ui::TableView>& tableView_list() const { return tableView_list_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::Button>& btn_clearHistory() const { return btn_clearHistory_; }
    const std::shared_ptr<ui::Button>& btn_pgsLocation() const { return btn_pgsLocation_; }
    const std::shared_ptr<ui::Button>& btn_navi() const { return btn_navi_; }
    const std::shared_ptr<ui::View>& parkDetailView() const { return parkDetailView_; }
    const std::shared_ptr<ui::Label>& label_parkName() const { return label_parkName_; }
    const std::shared_ptr<ui::Label>& label_parkState() const { return label_parkState_; }
    const std::shared_ptr<ui::Label>& label_distanceAndMoney() const { return label_distanceAndMoney_; }
    const std::shared_ptr<ui::Label>& label_address() const { return label_address_; }
    const std::shared_ptr<ZKOldNaviRoutPlanViewController>& zkNaviRoutPlanView() const { return zkNaviRoutPlanView_; }
    ui::Float keyboardHeight() const { return keyboardHeight_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void backBtnAction();
    void clearHistoryBtnAction();
    void parkGpsLocationBtnAction();
    void naviBtnAction();

    // The parking search (the base's hook) and its answers.
    bool createPointSearch(const std::shared_ptr<ZKOldMapSearchAttr>& request) override;
    void ZKOldMapSearchObject_didParkSearchInfo(const std::vector<ZKParkPointAttr>& parks) override;
    void ZKOldMapSearchObject_didBuildSearchInfoByKeyword(const std::vector<ZKOldCollectPointAttr>& buildings) override;
    void ZKOldMapSearchObject_didSearchFailInfoOfSearch(const std::string& text, Search search) override;

    // ui::MapViewDelegate: the parking pins.
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) override;
    void mapViewDidSelectAnnotationView(ui::MapView& map, ui::AnnotationView& view) override;

    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // The finder (the bar, the lists, the buttons, the keyboard).
    void createNaviBar();
    void createSearchBar();
    void updateSearchBarFrame();
    void createTableViewList();
    void updateTableViewListFrame();
    bool checkExistHistory(const ZKOldCollectPointAttr& point) const;
    void createClearBtn();
    void updateClearHistoryBtnFrame();
    void createGpsLocationBtn();
    void updateGpsLocationBtnFrame();
    void keyboardWillShow(ui::Float height);
    void keyboardWillHide();
    void observeKeyboard();
    void closeList();

    // The results (the pins, the panel, the route).
    void createAnnationView(const std::vector<ZKParkPointAttr>& parks, std::uint64_t pointType);
    void setSelectAnnationView(const platform::map::Annotation& pin);
    void createParkDetailView();
    void updateParkDetailViewFrame();
    void updateParkDetailInfo(const ZKParkPointAttr& park);
    void clearParks();
    // Puts the kept places back on the map when no search is due.
    void restoreParks();
    bool isChosenPin(const platform::map::Annotation& pin) const;
    bool isParkingPin(const platform::map::Annotation& pin) const;

    std::uint64_t parkListType_ = kListNone;
    std::vector<ZKOldCollectPointAttr> array_keywordList_;
    std::vector<ZKOldCollectPointAttr> array_historyList_;
    std::shared_ptr<ui::TableView> tableView_list_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::View> historyHeadView_;
    std::shared_ptr<ui::Button> btn_clearHistory_;
    std::shared_ptr<ui::Button> btn_pgsLocation_;
    ui::Float contentY_ = 64;
    ui::Float cellHeight_ = 52;
    ui::Float keyboardHeight_ = 0;
    ui::Float historyHeadHeigth_ = 44;
    ui::Float clearHistoryBtnHeight_ = 44;
    ui::Float parkDetailViewHeight_ = 96;
    ui::Float parkDetailLeftWidth_ = 16;
    ui::Float parkDetailTopHeight_ = 12;
    ui::Float parkNameWidth_ = 0;
    bool observingKeyboard_ = false;

    std::vector<ZKParkPointAttr> array_parkList_;
    std::vector<std::shared_ptr<platform::map::PointAnnotation>> array_annations_;
    std::optional<ZKParkPointAttr> selectParkAttr_;
    // Pin 1 is still to be preselected for the current result.
    bool preselectFirst_ = false;
    std::shared_ptr<ZKOldNaviRoutPlanViewController> zkNaviRoutPlanView_;
    std::shared_ptr<ui::View> parkDetailView_;
    std::shared_ptr<ui::Label> label_parkName_;
    std::shared_ptr<ui::Label> label_parkState_;
    std::shared_ptr<ui::Label> label_distanceAndMoney_;
    std::shared_ptr<ui::Label> label_address_;
    std::shared_ptr<ui::ImageView> imageView_location_;
    std::shared_ptr<ui::Button> btn_navi_;
};
