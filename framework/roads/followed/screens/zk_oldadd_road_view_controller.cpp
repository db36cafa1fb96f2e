/*
 * Shows one table that draws on two lists, with showDataFlag_ choosing between them: 0 reads
 * hotRoads_, loaded from local storage on each appearance, and 1 reads results_, filled by the
 * server search. Typed text goes from searchBarTextDidChange to searchRoadInfoBykeyword, which
 * asks the server on searchQueue_ and posts the reply to the main loop, where showResults tests it
 * against searchGeneration_. The queued task works on copies of the text and the city code, so the
 * lists, the flag and the generation need no lock. A tapped row is read from the list the flag
 * names, checked by checkExistCollectRoad and passed to the delegate.
 */
#include "framework/roads/followed/screens/zk_oldadd_road_view_controller.h"

#include <cmath>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/screens/road_screen_style.h"
#include "framework/roads/followed/zk_old_road_for_local_object.h"
#include "framework/roads/followed/zk_old_road_for_server_object.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"

namespace {

using platform::Value;

std::string cityCode() { return ZKOldCountryLocalObject::getLastLocCityCode().value_or(""); }

float heightScale() { return ZKOldSharedInterface::getScaleForViewHeight(); }

// The six keys this screen keeps of a search answer's entry (the reader
// gave each value as text).
Value resultRecord(const Value& entry) {
    const auto text = [&entry](const char* key) { return entry[key].text(); };
    // The last three keys are present but empty whatever the entry holds, so a search record
    // carries just name, code and city code on to the delegate.
    return Value::object({{"name", text("name")},
                          {"code", text("code")},
                          {"citycode", text("citycode")},
                          {"centerlat", ""},
                          {"centerlon", ""},
                          {"areaname", ""}});
}

}  // namespace

// Serial, so the requests for "a", "ab" and "abc" run one after another in typing order. Older
// ones are not cancelled; showResults drops their answers.
ZKOldaddRoadViewController::ZKOldaddRoadViewController()
    : searchQueue_(platform::DispatchQueue::serial("ZKOldaddRoadViewController.search")) {}

ZKOldaddRoadViewController::~ZKOldaddRoadViewController() {
    // The observers are registered under this raw pointer, so they have to go before the address
    // can belong to another object.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZKOldaddRoadViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::black());
    leftWidth_ = 16 * ZKOldSharedInterface::getScaleForViewWidth();
    // The callbacks stay registered until the destructor removes them. Holding the screen strongly
    // in them would keep that destructor from running.
    std::weak_ptr<ZKOldaddRoadViewController> weak = sharedAs<ZKOldaddRoadViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillShow(n.userInfo);
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillHide();
    });
    // Comes before createTableView, which places the table by the contentY_ set in here.
    createNaviBar();
    const double width = view()->bounds().width();
    // The bar covers y 64 to 108, and the table begins at contentY_ + 44 = 108. The same 44 is
    // repeated in both keyboard handlers and in the no-result line, so a new bar height has to
    // reach them all.
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 64, width, 44));
    searchBar_->setBackgroundColor(ui::Color::white());
    searchBar_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
    searchBar_->setTintColor(ui::Color::black());
    searchBar_->setPlaceholder(std::string("输入道路名"));
    searchBar_->setReturnKeyType(ui::ReturnKeyType::Done);
    searchBar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(sharedAs<ZKOldaddRoadViewController>()));
    view()->addSubview(searchBar_);
    createTableView();
}

void ZKOldaddRoadViewController::createNaviBar() {
    if (naviView_) return;
    const double width = view()->bounds().width();
    // At scale 1 the bar is 76 high and reaches below contentY_ (64); the search bar is added to
    // the view later and so lies over the overlap.
    naviView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 56 * heightScale() + 20));
    naviView_->setBackgroundColor(
        ZKOldSharedInterface::colorWithHexString(ZKSharedLocalObject::getNaviBackGroundHexColor()));
    naviView_->addSubview(ZKOldSharedInterface::createNaviBarTitle(kTitle, ui::Rect(0, 20, width, 44)));
    auto back = ZKOldSharedInterface::createNaviBarBackBtn();
    back->addTarget(sharedAs<ZKOldaddRoadViewController>(), [this] { backButtonAction(); },
                    ui::ControlEvents::TouchUpInside);
    naviView_->addSubview(back);
    contentY_ = 64;
    naviView_->addSubview(zk::roads::roadLine(ui::Rect(0, 63, width, 1)));
    view()->addSubview(naviView_);
}

void ZKOldaddRoadViewController::createTableView() {
    const ui::Rect bounds = view()->bounds();
    // Takes what is left under the navigation bar and the search bar: a view 667 high gives 667 -
    // 64 - 44 = 559.
    table_ = std::make_shared<ui::TableView>(
        ui::Rect(0, contentY_ + 44, bounds.width(), bounds.height() - contentY_ - 44), ui::TableViewStyle::Plain);
    table_->setBackgroundColor(ui::Color::white());
    table_->setSeparatorColor(ui::Color::clear());
    // The cell method uses the dequeued cell without a null check, so this identifier has to be
    // registered before the table asks for rows.
    table_->registerCellFactory(kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    });
    auto me = sharedAs<ZKOldaddRoadViewController>();
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(table_);
}

void ZKOldaddRoadViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    zk::roads::hideNavigationBars(*this);
    // Read anew each time the screen appears, so a changed city or list is picked up. The flag
    // returns to 0 to match the search text cleared on leaving, and the reload comes last so that
    // it sees both.
    hotRoads_ = ZKOldRoadForLocalObject::getLikeRoadListByCitycode(cityCode());
    showDataFlag_ = 0;
    table_->reloadData();
}

void ZKOldaddRoadViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    results_ = Value::array();
    ++searchGeneration_;  // an answer still on its way is for a text gone
    searchBar_->setText("");
    removeSearchResultNilView();
}

void ZKOldaddRoadViewController::keyboardWillShow(const Value& userInfo) {
    const auto frame = ui::Keyboard::frameFromUserInfo(userInfo, ui::kKeyboardFrameEndUserInfoKey);
    const ui::Rect bounds = view()->bounds();
    // Without a frame in the notification the height counts as 0 and the table keeps its full
    // size. With a keyboard of 216 in a view 667 high the table gets 667 - 64 - 216 - 44 = 343, so
    // its last rows can still be scrolled into sight.
    const double keyboard = frame ? frame->height() : 0;
    table_->setFrame(ui::Rect(0, contentY_ + 44, bounds.width(), bounds.height() - contentY_ - keyboard - 44));
}

void ZKOldaddRoadViewController::keyboardWillHide() {
    const ui::Rect bounds = view()->bounds();
    // The same frame as in createTableView; the two have to stay equal.
    table_->setFrame(ui::Rect(0, contentY_ + 44, bounds.width(), bounds.height() - contentY_ - 44));
}

void ZKOldaddRoadViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    removeSearchResultNilView();
    if (!searchText.empty()) {
        showDataFlag_ = 1;
        results_ = Value::array();
        searchRoadInfoBykeyword(searchText);
        return;
    }
    // Clearing the text starts no search, so the number is raised here to make the answer of the
    // last one stale; the table then goes back to the similar roads.
    ++searchGeneration_;
    showDataFlag_ = 0;
    table_->reloadData();
}

void ZKOldaddRoadViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
    searchBar.resignFirstResponder();
}

void ZKOldaddRoadViewController::searchRoadInfoBykeyword(const std::string& keyword) {
    // Empties the rows before the request goes out, so the roads of the previous text don't stand
    // under the new one while the server is asked.
    results_ = Value::array();
    showDataFlag_ = 1;
    table_->reloadData();
    const std::uint64_t generation = ++searchGeneration_;
    std::weak_ptr<ZKOldaddRoadViewController> weak = sharedAs<ZKOldaddRoadViewController>();
    // Read before the task is queued, so the request keeps the city that was current when the text
    // was entered, however long it waits behind others.
    const std::string city = cityCode();
    searchQueue_->async([weak, generation, keyword, city] {
        auto reply = ZKOldRoadForServerObject::getRoadKeyAttrList(keyword, city);
        // The rows and views belong to the main loop, so the reply is handed over there. The weak
        // pointer is locked only in the posted block, which keeps the queue's thread from ever
        // holding the last reference to the screen.
        platform::RunLoop::main().post([weak, generation, keyword, reply = std::move(reply)] {
            if (auto self = weak.lock()) self->showResults(generation, keyword, reply);
        });
    });
}

void ZKOldaddRoadViewController::showResults(std::uint64_t generation, const std::string& keyword,
                                             const std::optional<Value>& reply) {
    // Typing "a" and then "ab" on a new screen gives the numbers 1 and 2; when the answer for 1
    // lands, 1 != 2 and it is dropped without touching the rows.
    if (generation != searchGeneration_ || showDataFlag_ != 1) return;
    results_ = Value::array();
    if (reply && reply->isArray())
        for (const auto& entry : reply->items()) results_.push(resultRecord(entry));
    table_->reloadData();
    // An earlier line has to go first: createSearchResultIsNilView overwrites resultNil_, and a
    // label still in the view could then no longer be reached to remove it.
    removeSearchResultNilView();
    // No reply at all reads as a failed search. A reply that is not an array, or an empty one,
    // leaves results_ empty and reads as no match.
    if (!reply) createSearchResultIsNilView(kSearchFailedText);
    else if (results_.items().empty()) createSearchResultIsNilView("没有 \"" + keyword + "\" 相关结果，请重新输入");
}

void ZKOldaddRoadViewController::createSearchResultIsNilView(const std::string& text) {
    // Covers the top 44 points of the table, directly under the search bar.
    resultNil_ = zk::roads::roadLabel(ui::Rect(0, contentY_ + 44, view()->bounds().width(), 44), text, "999999", 16,
                                      ui::TextAlignment::Center);
    resultNil_->setBackgroundColor(ui::Color::white());
    view()->addSubview(resultNil_);
}

// Does nothing while no line shows, so callers needn't check first.
void ZKOldaddRoadViewController::removeSearchResultNilView() {
    if (!resultNil_) return;
    resultNil_->removeFromSuperview();
    resultNil_.reset();
}

bool ZKOldaddRoadViewController::checkExistCollectRoad(const Value& road) const {
    if (!road.isObject()) return false;
    ZKOldRoadAttr attr;
    ZKInfSharedObject::dictionaryToEntity(road, &attr);
    // Asked before the stored lists, because a road picked a moment ago may not be in them yet and
    // could otherwise be picked twice.
    if (auto owner = delegate.lock(); owner && owner->ZKOldaddRoadViewController_isRoadPending(attr.code)) return true;
    const Value roads = ZKOldUserInfoObject::getUserLoginStates()
                            ? ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode(cityCode()).value_or(Value::array())
                            : ZKOldRoadForLocalObject::getLikeRoadListByCitycode(cityCode());
    if (!roads.isArray()) return false;
    for (const auto& record : roads.items()) {
        // Fresh for each record, so a record without a code can't inherit the one before it. Roads
        // are compared by code alone; names play no part.
        ZKOldRoadAttr kept;
        ZKInfSharedObject::dictionaryToEntity(record, &kept);
        if (kept.code == attr.code) return true;
    }
    return false;
}

void ZKOldaddRoadViewController::backButtonAction() {
    searchBar_->resignFirstResponder();
    zk::roads::closeScreen(*this);
}

int ZKOldaddRoadViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    // hotRoads_ comes from storage and may be something other than an array, which counts as no
    // rows; results_ is only ever assigned arrays in this class.
    if (showDataFlag_ == 0) return hotRoads_.isArray() ? static_cast<int>(hotRoads_.items().size()) : 0;
    if (showDataFlag_ == 1) return static_cast<int>(results_.items().size());
    return 0;
}

ui::Float ZKOldaddRoadViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 48 * heightScale();
}

ui::Float ZKOldaddRoadViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    // Rounded down to whole points: a scale of 1.1 gives 52.8 and so 52. The flag test has to
    // match the one in tableViewViewForHeaderInSection, so that height and view come and go
    // together.
    return showDataFlag_ == 0 ? std::floor(48 * heightScale()) : 0;
}

std::shared_ptr<ui::View> ZKOldaddRoadViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    if (showDataFlag_ != 0) return nullptr;
    const double width = view()->bounds().width(), height = 48 * heightScale();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, height));
    header->setBackgroundColor(ui::Color::white());
    header->addSubview(zk::roads::roadLabel(ui::Rect(leftWidth_, 0, 120, height), kHeaderTitle, "cbcccc", 18));
    header->addSubview(zk::roads::roadLine(ui::Rect(leftWidth_, height - 1, width - leftWidth_, 1)));
    return header;
}

std::shared_ptr<ui::TableViewCell> ZKOldaddRoadViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    // A reused cell still holds the views of its former row. The loop walks a copy of the list,
    // since removeFromSuperview changes the original.
    for (const auto& subview : std::vector(cell->contentView()->subviews())) subview->removeFromSuperview();
    const Value& list = showDataFlag_ == 1 ? results_ : hotRoads_;
    const auto row = static_cast<std::size_t>(indexPath.row);
    // viewWillDisappear empties results_ without a reload, so the table may ask for a row the list
    // no longer has; it gets a blank cell.
    if (!list.isArray() || row >= list.items().size() || !list.items()[row].isObject()) return cell;
    if (auto content = createRoadInfoCell(ui::Rect(0, 0, view()->bounds().width(), 48 * heightScale()),
                                          list.items()[row]))
        cell->contentView()->addSubview(content);
    return cell;
}

std::shared_ptr<ui::View> ZKOldaddRoadViewController::createRoadInfoCell(const ui::Rect& frame, const Value& record) {
    if (!record.isObject() || record.members().empty()) return nullptr;
    const double w = frame.width(), h = frame.height(), m = leftWidth_;
    std::string name, area;
    if (showDataFlag_ == 1) {
        ZKOldRoadKeyAttr key;
        ZKInfSharedObject::dictionaryToEntity(record, &key);
        name = key.name;
        area = key.areaname;
    } else {
        ZKOldRoadAttr road;
        ZKInfSharedObject::dictionaryToEntity(record, &road);
        // A similar road appears under its othername, and under name when that is missing.
        name = ZKOldSharedInterface::checkStringisNULL(road.othername) ? road.name : road.othername;
    }
    auto content = std::make_shared<ui::View>(frame);
    auto nameLabel = zk::roads::roadLabel(ui::Rect(m, 0, 0, 0), name, "595959", 18);
    nameLabel->sizeToFit();
    std::shared_ptr<ui::Label> areaLabel;
    double areaWidth = 0;
    if (showDataFlag_ == 1) {
        areaLabel = zk::roads::roadLabel(ui::Rect(0, 0, 0, 0), area, "999999", 14);
        areaLabel->sizeToFit();
        areaWidth = areaLabel->frame().width();
    }
    // From left to right a row holds margin, name, a gap of 10, area, margin, arrow (24) and
    // margin; room is what remains for the name. With w 375, m 16 and an area 60 wide, room is 375
    // - 48 - 24 - 60 - 10 = 233. A name 300 wide is cut to 233 and the area starts at 375 - 32 -
    // 24 - 60 = 259, which is 16 + 233 + 10. A name 100 wide keeps its width and the area follows
    // at 126.
    const double room = w - 3 * m - 24 - areaWidth - 10;
    double nameWidth = nameLabel->frame().width();
    double areaX = m + nameWidth + 10;
    if (nameWidth >= room) {
        nameWidth = room;
        areaX = w - 2 * m - 24 - areaWidth;
    }
    nameLabel->setFrame(ui::Rect(m, (h - nameLabel->frame().height()) / 2, nameWidth, nameLabel->frame().height()));
    content->addSubview(nameLabel);
    if (areaLabel) {
        areaLabel->setFrame(ui::Rect(areaX, (h - areaLabel->frame().height()) / 2, areaWidth, areaLabel->frame().height()));
        content->addSubview(areaLabel);
    }
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect(w - m - 24, (h - 24) / 2, 24, 24));
    arrow->setImage(ui::Image::named("park_historyRightImage_pre"));
    content->addSubview(arrow);
    content->addSubview(zk::roads::roadLine(ui::Rect(m, 48 * heightScale() - 1, view()->bounds().width() - m, 1)));
    return content;
}

void ZKOldaddRoadViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, false);
    searchBar_->resignFirstResponder();
    auto owner = delegate.lock();
    // With no delegate left the tap has no effect and the screen stays open.
    if (!owner) return;
    const Value& list = showDataFlag_ == 1 ? results_ : hotRoads_;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (showDataFlag_ > 1 || !list.isArray() || row >= list.items().size()) return;
    const Value record = list.items()[row];
    // A road already followed gets an alert and the search stays open for another pick.
    if (checkExistCollectRoad(record)) {
        zk::roads::showAlert(kAlreadyFollowedText);
        return;
    }
    // The flag doubles as the type the delegate expects, 0 or 1. The call precedes closing, as
    // leaving the screen clears the search.
    owner->ZKOldaddRoadViewController_didSelectRoad(record, showDataFlag_);
    zk::roads::closeScreen(*this);
}
