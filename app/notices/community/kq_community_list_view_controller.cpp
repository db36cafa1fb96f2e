/*
 * Shows the user's houses and the communities near the phone in one two-section table, under a
 * search bar with its own results table. initView builds the views, sends the first request for
 * the houses and starts the location service, whose updates lead to requests for the nearby
 * section. Server replies fill the two lists or the search rows and then reload the table
 * concerned. A tap on a house asks the server to make it the default, while a tap on a nearby or
 * found community opens the binding screen with that record. Request callbacks hold the screen
 * strongly until the reply, whereas callbacks kept by its own views hold it weakly.
 */
#include "app/notices/community/kq_community_list_view_controller.h"

#include <cstdio>

#include "app/common/navigation_item_ex.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/notices/community/community_cells.h"
#include "app/notices/community/kq_bind_community_view_controller.h"
#include "app/notices/community_requests.h"
#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr ui::Color kSearchBarColor = ui::Color::rgba(0.747, 0.756, 0.751, 1);
constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
constexpr const char* kCaptionIdentifier = "CommunityCaptionCell";
// Tag by which a recycled caption cell's label is found again. The cell builder sets it and looks
// it up, so both must use the same value.
constexpr int kCaptionLabelTag = 100;

ui::Rect screenBounds() { return ui::Screen::main().bounds(); }

}  // namespace

KQ_CommunityListViewController::KQ_CommunityListViewController() = default;

// Pending server callbacks own the screen, so this runs only once they have been released. The
// service is null if the view was never loaded.
KQ_CommunityListViewController::~KQ_CommunityListViewController() {
    if (locService_) locService_->stop();
}

void KQ_CommunityListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initView();
}

// The first appearance only sets the flag, because initView has already asked for the houses.
// Later ones reload only when a readable reply has brought at least one house; an unset or empty
// list is left alone.
void KQ_CommunityListViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Coming back (from binding a house, say) reloads a list that has houses.
    if (appearedOnce_ && arrayList_ && !arrayList_->empty()) requestDataFrom(1, kHousesPageArgument, nullptr);
    appearedOnce_ = true;
}

// The order matters: the search bar must exist before setUpSearchDisplay wraps it, and the table
// and refresh control before the first request, whose reply uses both. Callbacks stored in the
// views take the weak pointer, since a strong one would form a ring of screen, view and callback
// that never frees itself.
void KQ_CommunityListViewController::initView() {
    auto self = sharedAs<KQ_CommunityListViewController>();
    std::weak_ptr<KQ_CommunityListViewController> weak = self;
    setTitle("我的小区");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    const ui::Rect screen = screenBounds();
    const ui::Float width = view()->bounds().width();

    sBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, 44));
    sBar_->setBackgroundColor(kSearchBarColor);
    sBar_->setPlaceholder(platform::Bundle::main().localizedString("search"));
    sBar_->setDelegate(self);
    view()->addSubview(sBar_);

    // The table starts below the 44-point search bar and is 108 points shorter than the screen:
    // 568 points of screen give 568 - 108 = 460 of table.
    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 44, width, screen.height() - 44 - 20 - 44),
                                                 ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(kBackground);
    tableview_->setTableFooterView(std::make_shared<ui::View>());
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);

    setUpSearchDisplay();

    header_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
    header_->addTarget(self, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->requestDataFrom(1, kHousesPageArgument, screen->header_);
    }, ui::ControlEvents::ValueChanged);
    tableview_->addSubview(header_);
    header_->beginRefreshing();
    // The refresh control goes along with the request so that the reply can end the spinner
    // started just above.
    requestDataFrom(1, kHousesPageArgument, header_);

    // Started last, after the delegate is set and the table built, because an update sends a
    // request whose reply reloads tableview_.
    locService_ = platform::LocationService::create();
    locService_->setDelegate(self);
    locService_->start();
}

// --- The user's houses ---

void KQ_CommunityListViewController::requestDataFrom(int page, int, const std::shared_ptr<ui::RefreshControl>& refresh) {
    // Held strongly, so the screen outlives a pop until the reply has been handled and the
    // callback can use its members without checks.
    auto self = sharedAs<KQ_CommunityListViewController>();
    CityServer::post(CommunityRequests::myCommunity(false), [self, page, refresh](std::optional<std::string> body) {
        // Comes before the check of the body, so a request that got no reply also stops the
        // spinner. Reloads not started from the refresh control pass null.
        if (refresh) refresh->endRefreshing();
        if (!body) return;
        // Takes down the progress view left up by settingDefCommunity. It stands before the
        // parsing, so a reply that can't be read dismisses it too.
        ui::ProgressHUD::dismiss();
        auto houses = CommunityRequests::readCommunities(body);
        if (!houses) return;
        // The first readable reply sets the list even when it holds no houses, which keeps "not
        // loaded yet" apart from "loaded and empty". Page 1 replaces the contents and any other
        // page appends; an unreadable reply has returned above and leaves the old rows in place.
        if (!self->arrayList_) self->arrayList_.emplace();
        if (page == 1) self->arrayList_->clear();
        for (auto& house : *houses) self->arrayList_->push_back(std::make_shared<CommunityModel>(std::move(house)));
        self->tableview_->reloadData();
    });
}

// Changes nothing in the local list: after a success the houses are fetched again, so the rows
// show what the server now holds. A refusal shows the server's message, and a missing reply the
// connection error text.
void KQ_CommunityListViewController::settingDefCommunity(const std::string& pkid) {
    ui::ProgressHUD::show(std::string("正在设置..."));
    auto self = sharedAs<KQ_CommunityListViewController>();
    CityServer::post(CommunityRequests::setDefaultHouse(pkid), [self](std::optional<std::string> body) {
        using Kind = CommunityRequests::Answer::Kind;
        const auto answer = CommunityRequests::readAnswer(body);
        if (answer.kind == Kind::Succeeded) {
            // The reload's reply dismisses the progress view.
            self->requestDataFrom(1, kHousesPageArgument, nullptr);
            return;
        }
        ui::ProgressHUD::showError(answer.kind == Kind::NoReply ? std::string(KQ_BindCommunityViewController::kConnectionError)
                                                                : answer.message);
    });
}

// --- Nearby communities ---

void KQ_CommunityListViewController::locationServiceDidUpdateLocation(platform::LocationService&,
                                                                      const platform::Location& location) {
    locationCoordinate_ = location.coordinate;
    // Room enough for the longest line: 32 characters of fixed text, up to 10 for a latitude such
    // as -89.123456 and 11 for a longitude such as -179.123456 make 53, plus the terminating zero.
    char line[96];
    std::snprintf(line, sizeof line, "didUpdateUserLocation lat %f,long %f", location.coordinate.latitude,
                  location.coordinate.longitude);
    platform::logDebug(line);
    requestNearbyArray();
}

// Keeps at most one nearby request on its way. A position arriving meanwhile overwrites the
// waiting one: if A is in flight when B and then C arrive, B is dropped and C is sent once A is
// answered. Without a known position nothing is sent.
void KQ_CommunityListViewController::requestNearbyArray() {
    if (!locationCoordinate_) return;
    if (nearbyInFlight_) {
        nearbyWaiting_ = locationCoordinate_;
        return;
    }
    sendNearby(*locationCoordinate_);
}

void KQ_CommunityListViewController::sendNearby(const platform::Coordinate& coordinate) {
    // Set before the post, so that an update arriving from here on waits instead of starting a
    // second request.
    nearbyInFlight_ = true;
    auto self = sharedAs<KQ_CommunityListViewController>();
    CityServer::post(CommunityRequests::aroundMe(coordinate.latitude, coordinate.longitude),
                     [self](std::optional<std::string> body) {
                         self->nearbyInFlight_ = false;
                         // A reply that can't be read keeps the communities already shown. The
                         // waiting position below is handled either way, so a failure doesn't lose
                         // it.
                         if (auto communities = CommunityRequests::readCommunities(body)) {
                             self->nearbyArrayList_.clear();
                             for (auto& c : *communities)
                                 self->nearbyArrayList_.push_back(std::make_shared<CommunityModel>(std::move(c)));
                             self->tableview_->reloadData();
                         }
                         // Works on a copy, so the member can be emptied before the next request
                         // goes out. Left filled, it would be sent again after every reply.
                         if (auto waiting = self->nearbyWaiting_) {
                             self->nearbyWaiting_.reset();
                             self->sendNearby(*waiting);
                         }
                     });
}

// --- Search ---

void KQ_CommunityListViewController::searchBarTextDidBeginEditing(ui::SearchBar& searchBar) {
    searchBar.setShowsCancelButton(true, true);
}

void KQ_CommunityListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    // Must be stored before SearchCommunity, which copies it as the text the request is sent for.
    // Each change of the text sends its own request.
    keywords_ = searchText;
    SearchCommunity();
    // The display reloads for the new text; right after, its own notice of
    // missing results is blanked.
    std::weak_ptr<KQ_CommunityListViewController> weak = sharedAs<KQ_CommunityListViewController>();
    platform::RunLoop::main().post([weak] {
        if (auto screen = weak.lock()) screen->blankSystemNoResultLabel();
    });
}

// Only puts the keyboard away; the request for this text went out when the text last changed.
void KQ_CommunityListViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) { searchBar.endEditing(true); }

void KQ_CommunityListViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    searchBar.setText("");
    // Also makes replies still on their way count as outdated: after typing "ab" and cancelling,
    // the reply for "ab" no longer matches the empty keyword and is dropped.
    keywords_.clear();
    searchBar.endEditing(true);
    searchBar.setShowsCancelButton(false, true);
}

void KQ_CommunityListViewController::SearchCommunity() {
    auto self = sharedAs<KQ_CommunityListViewController>();
    // The copy travels with the callback to be compared with the keyword at reply time. If "a" is
    // answered after "ab" was typed, its results are dropped, whichever of the two replies comes
    // first.
    const std::string sentFor = keywords_;
    CityServer::post(CommunityRequests::search(sentFor), [self, sentFor](std::optional<std::string> body) {
        // A reply to an earlier text says nothing about the current one.
        if (sentFor != self->keywords_) return;
        auto found = CommunityRequests::readCommunities(body);
        if (!found || !self->searchController_) return;
        auto& results = self->searchController_->resultsSource();
        results.clear();
        // Each row is a std::any holding exactly std::shared_ptr<CommunityModel>. The readers cast
        // to that same type, so storing anything else here would make the row count as having no
        // record.
        for (auto& c : *found) results.emplace_back(std::make_shared<CommunityModel>(std::move(c)));
        self->reloadSKListPage(results.empty());
    });
}

// Built on first use and then kept; the view and its label are always created together.
const std::shared_ptr<ui::View>& KQ_CommunityListViewController::noneResultView() {
    if (noneResultView_) return noneResultView_;
    const ui::Rect screen = screenBounds();
    noneResultView_ = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width(), screen.height()));
    noneResultLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 50, screen.width(), 25));
    noneResultLabel_->setTextColor(ui::Color::gray());
    noneResultLabel_->setFont(ui::Font::systemFont(14));
    noneResultLabel_->setTextAlignment(ui::TextAlignment::Center);
    noneResultView_->addSubview(noneResultLabel_);
    auto fly = std::make_shared<ui::ImageView>(ui::Image::named("flykit"));
    // Without the image a 60 by 60 frame stands in. On a screen 320 wide it then sits at x = (320
    // - 60) / 2 = 130 and y = 50 + 25 + 20 = 95, which is 20 below the label.
    const ui::Size size = fly->image() ? fly->image()->size() : ui::Size(60, 60);
    fly->setFrame({(screen.width() - size.width) / 2, noneResultLabel_->frame().maxY() + 20, size.width, size.height});
    noneResultView_->addSubview(fly);
    return noneResultView_;
}

const std::shared_ptr<ui::Label>& KQ_CommunityListViewController::noneResultLabel() {
    // Called for its effect: it creates the label if this is the first use, so the reference
    // returned never points to an empty pointer.
    noneResultView();
    return noneResultLabel_;
}

// Puts the notice over the results table or takes it away, then reloads the rows. The second
// branch tests the member rather than calling noneResultView(), so a search with hits doesn't
// build a notice just to remove it.
void KQ_CommunityListViewController::reloadSKListPage(bool noResult) {
    auto results = searchResultsTableView();
    if (noResult) {
        noneResultLabel()->setText("没有 ”" + keywords_ + "“ 相关结果,请重新输入");
        if (results) results->addSubview(noneResultView());
    } else if (noneResultView_) {
        noneResultLabel_->setText("");
        noneResultView_->removeFromSuperview();
    }
    if (results) results->reloadData();
}

void KQ_CommunityListViewController::openBinding(const std::shared_ptr<CommunityModel>& community) {
    // Search rows without a record arrive here as null and open nothing.
    if (!community) return;
    auto binding = std::make_shared<KQ_BindCommunityViewController>();
    // Hands over the row's own shared record, not a copy, so that what a successful binding writes
    // back reaches the object this list holds.
    binding->setCmodel(community);
    if (auto navigation = navigationController()) navigation->pushViewController(binding, true);
}

// --- Table ---

int KQ_CommunityListViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

// Row 0 of both sections is the caption, so three houses make four rows and a list not yet loaded
// makes one. Everywhere else a record's index is therefore the row minus 1.
int KQ_CommunityListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    const size_t rows = section == 0 ? (arrayList_ ? arrayList_->size() : 0) : nearbyArrayList_.size();
    return 1 + static_cast<int>(rows);
}

std::shared_ptr<ui::TableViewCell> KQ_CommunityListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (path.row == 0) {
        auto cell = table.dequeueReusableCellWithIdentifier(kCaptionIdentifier);
        std::shared_ptr<ui::Label> caption;
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCaptionIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            caption = std::make_shared<ui::Label>(ui::Rect(5, 0, screenBounds().width() - 10, kCaptionHeight));
            caption->setTag(kCaptionLabelTag);
            caption->setFont(ui::Font::systemFont(13));
            caption->setTextAlignment(ui::TextAlignment::Left);
            cell->contentView()->addSubview(caption);
        } else {
            // A recycled cell already carries its label, and adding another would stack them. The
            // text is set below in both cases, because the cell may last have served the other
            // section.
            caption = cell->contentView()->viewWithTagAs<ui::Label>(kCaptionLabelTag);
        }
        if (caption) caption->setText(path.section == 0 ? "我的小区" : "附近小区");
        return cell;
    }
    // Row 0 has returned above, so the subtraction can't go below zero and wrap in the unsigned
    // type.
    const size_t index = static_cast<size_t>(path.row - 1);
    if (path.section == 0) {
        auto cell = std::dynamic_pointer_cast<CommunityHouseCell>(
            table.dequeueReusableCellWithIdentifier(CommunityHouseCell::kIdentifier));
        // The cast gives null both when nothing could be recycled and when the cell is of another
        // class; either way a new one is made.
        if (!cell) cell = std::make_shared<CommunityHouseCell>();
        if (arrayList_ && index < arrayList_->size()) cell->show(*(*arrayList_)[index]);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<NearbyCommunityCell>(
        table.dequeueReusableCellWithIdentifier(NearbyCommunityCell::kIdentifier));
    if (!cell) cell = std::make_shared<NearbyCommunityCell>();
    if (index < nearbyArrayList_.size()) cell->show(*nearbyArrayList_[index]);
    return cell;
}

ui::Float KQ_CommunityListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    return path.row == 0 ? kCaptionHeight : kRowHeight;
}

ui::Float KQ_CommunityListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.1; }
ui::Float KQ_CommunityListViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 10; }

// Captions don't light up under the finger, in keeping with the selection handler, which ignores
// row 0.
bool KQ_CommunityListViewController::tableViewShouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    return path.row != 0;
}

void KQ_CommunityListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (path.row == 0) return;
    const size_t index = static_cast<size_t>(path.row - 1);
    if (path.section == 0) {
        // The index is checked against the current list, and only the record's pkid is passed on,
        // so a reload that replaces the records can't disturb the request.
        if (arrayList_ && index < arrayList_->size()) settingDefCommunity((*arrayList_)[index]->pkid);
        return;
    }
    if (index < nearbyArrayList_.size()) openBinding(nearbyArrayList_[index]);
}

void KQ_CommunityListViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (sBar_) sBar_->endEditing(true);
    view()->endEditing(true);
}

// --- The search display ---

std::shared_ptr<ui::TableView> KQ_CommunityListViewController::searchResultsTableView() const {
    // Null before setUpSearchDisplay has run, so callers check the result before using it.
    return searchController_ ? searchController_->searchResultsTableView() : nullptr;
}

// Returns a new vector whose pointers share the records with the results table. Rows holding
// another type are skipped, so positions match the table's only while every row is a record.
std::vector<std::shared_ptr<CommunityModel>> KQ_CommunityListViewController::searchResults() const {
    std::vector<std::shared_ptr<CommunityModel>> out;
    if (!searchController_) return out;
    for (const auto& row : searchController_->resultsSource())
        if (const auto* record = std::any_cast<std::shared_ptr<CommunityModel>>(&row)) out.push_back(*record);
    return out;
}

void KQ_CommunityListViewController::setUpSearchDisplay() {
    auto self = sharedAs<KQ_CommunityListViewController>();
    std::weak_ptr<KQ_CommunityListViewController> weak = self;
    searchController_ = KQ_SearchDisplayController::initWithSearchBar(sBar_, self);
    searchController_->setDelegate(self);
    // The row callbacks are handed to this controller, so they reach it through a weak pointer; a
    // strong one would make it own itself.
    std::weak_ptr<KQ_SearchDisplayController> display = searchController_;
    auto recordAt = [display](const ui::IndexPath& path) -> std::shared_ptr<CommunityModel> {
        auto controller = display.lock();
        if (!controller || path.row < 0 || path.row >= static_cast<int>(controller->resultsSource().size())) return nullptr;
        // Given a pointer, any_cast answers null for another type instead of throwing, and the
        // lookup then reports no record, as it does for a row outside the results.
        const auto* record = std::any_cast<std::shared_ptr<CommunityModel>>(&controller->resultsSource()[path.row]);
        return record ? *record : nullptr;
    };
    searchController_->setCellForRowAtIndexPathCompletion([recordAt](ui::TableView& table, const ui::IndexPath& path) {
        auto cell = table.dequeueReusableCellWithIdentifier(kSearchCellIdentifier);
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kSearchCellIdentifier);
        auto record = recordAt(path);
        // Sets an empty text when there is no record, so a recycled cell doesn't keep the name of
        // its former row.
        cell->textLabel()->setText(record ? record->community_name : std::string());
        return cell;
    });
    searchController_->setHeightForRowAtIndexPathCompletion(
        [](ui::TableView&, const ui::IndexPath&) -> ui::Float { return kSearchRowHeight; });
    searchController_->setDidSelectRowAtIndexPathCompletion([weak, recordAt](ui::TableView& table, const ui::IndexPath& path) {
        table.deselectRow(path, true);
        auto screen = weak.lock();
        if (!screen) return;
        screen->sBar_->endEditing(true);
        screen->openBinding(recordAt(path));
    });
}

void KQ_CommunityListViewController::searchDisplayControllerDidShowResultsTable(ui::SearchDisplayController&,
                                                                               ui::TableView& tableView) {
    // Clears both insets each time the results table is shown, so that its rows and scroll
    // indicator start at the table's edges.
    tableView.setContentInset({});
    tableView.setScrollIndicatorInsets({});
}

// Looks only at direct subviews and blanks a label whose whole text equals one of the two notices.
// The screen's own notice is untouched, since its label sits one level deeper, inside
// noneResultView_.
void KQ_CommunityListViewController::blankSystemNoResultLabel() {
    auto results = searchResultsTableView();
    if (!results) return;
    for (const auto& subview : results->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview))
            if (label->text() == "No Results" || label->text() == "无结果") label->setText("");
}
