/*
 * Runs the list of followed roads: it shows their traffic states and lets the user add, delete,
 * refresh and open them. Server calls and changes to the shared followed list run one after
 * another on a serial queue, while the lists behind the table belong to the main thread. A queue
 * task posts its results to the main loop, where take... methods replace the screen's copies.
 * Roads with an add or delete still under way are remembered by code, which blocks double adds and
 * keeps a late result from bringing back a road just deleted.
 */
#include "framework/roads/followed/screens/zk_old_first_view_controller.h"

#include <algorithm>
#include <mutex>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/screens/road_screen_style.h"
#include "framework/roads/followed/screens/zk_old_attention_road_view_controller.h"
#include "framework/roads/followed/zk_old_road_for_local_object.h"
#include "framework/roads/followed/zk_old_road_for_server_object.h"
#include "framework/roads/followed/zk_old_road_states_cell_view.h"
#include "framework/roads/followed/zk_old_road_states_for_local_object.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/table_view_controller.h"

namespace {

using platform::Value;

std::string cityCode() { return ZKOldCountryLocalObject::getLastLocCityCode().value_or(""); }
bool loggedIn() { return ZKOldUserInfoObject::getUserLoginStates(); }

// The code is the identity of a road throughout this screen: duplicates, pending changes and
// deletions are all matched by it, not by comparing whole records.
std::string codeOf(const Value& record) {
    ZKOldRoadStatesForView reader;
    ZKInfSharedObject::dictionaryToEntity(record, &reader);
    return reader.code;
}

// Anything but an array counts as an empty list, so the answer is then false instead of an attempt
// to read its items.
bool holdsCode(const Value& list, const std::string& code) {
    if (!list.isArray()) return false;
    return std::any_of(list.items().begin(), list.items().end(),
                       [&code](const Value& record) { return codeOf(record) == code; });
}

// Builds a new array and leaves `list` alone. Order is kept and every match goes: codes A, B, A
// without A give just B. Unlike holdsCode it does not test for an array first, so callers must
// pass one.
Value withoutCode(const Value& list, const std::string& code) {
    Value left = Value::array();
    for (const auto& record : list.items())
        if (codeOf(record) != code) left.push(record);
    return left;
}

}  // namespace

// What the serial queue's tasks share: the followed list as the server and
// this screen's changes made it. Touched only on the queue.
struct ZKOldFirstViewController::Tasks {
    Value followed = Value::array();

    // The followed list of the city from the server; kept (and cached) only
    // when the server answered.
    void fetchFollowed() {
        // The city is read once, so the list is cached under the same city it was asked for even
        // if the current one changes during the request. Without an answer both `followed` and the
        // cache stay as they were.
        const std::string city = cityCode();
        if (auto reply = ZKOldRoadForServerObject::getUserCollectRoadList(city)) {
            followed = *reply;
            ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode(city, followed);
        }
    }
    void keepFollowed() { ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode(cityCode(), followed); }
    // Sends the whole list; on a refusal (or nothing sent) the server's list
    // comes back in its place. False then.
    bool upload() {
        // There is no call for a single road, so each add or delete replaces the whole list on the
        // server. After false, `followed` may differ from what the caller built, so callers post
        // it to the screen again.
        const auto body = ZKOldRoadForServerObject::followedRoadsBody(followed);
        if (body && ZKOldRoadForServerObject::setUserCollectRoadList(*body)) return true;
        fetchFollowed();
        return false;
    }
    // The states of every followed road; none when the kept ones are still
    // fresh or there is no road. With no answer at all, the kept states.
    std::optional<Value> fetchStates() {
        // An empty optional means "leave the rows alone", which the caller must tell apart from a
        // list of states that replaces them.
        if (followed.items().empty()) return std::nullopt;
        // One reading of the login state serves the freshness check, the time and the list, so all
        // of them concern the same kept states even if the user logs in or out during the
        // requests.
        const bool login = loggedIn();
        if (ZKOldRoadStatesForLocalObject::areRoadStatesFresh(login, kStatesMaxAge)) return std::nullopt;
        Value states = Value::array();
        for (const auto& road : followed.items()) {
            auto reply = ZKOldRoadForServerObject::getRoadStates(codeOf(road));
            // Roads are asked one by one, and a missing, empty or repeated answer is skipped
            // without stopping the loop. Three roads with one failed request give two records.
            // Codes stay unique in the result, which row deletion relies on.
            if (reply && reply->isObject() && !reply->members().empty() && !holdsCode(states, codeOf(*reply)))
                states.push(std::move(*reply));
        }
        if (states.items().empty()) return ZKOldRoadStatesForLocalObject::getRoadStates(login);
        ZKOldRoadStatesForLocalObject::setRoadStatesUpdateTime(
            ZKOldSharedInterface::getCurrentTimeStr(ZKOldRoadStatesForLocalObject::kTimeFormat), login);
        ZKOldRoadStatesForLocalObject::setRoadStates(states, login);
        return states;
    }
};

// The task captures nothing of the screen, so it can finish after the screen is gone. Being queued
// here, it runs ahead of the work that viewWillAppear or the buttons queue later.
std::shared_ptr<ZKOldFirstViewController> ZKOldFirstViewController::create() {
    std::shared_ptr<ZKOldFirstViewController> screen(new ZKOldFirstViewController());
    // The similar roads, for the road search.
    screen->queue_->async([] {
        const std::string city = cityCode();
        if (auto roads = ZKOldRoadForServerObject::getLikeRoadList(city))
            ZKOldRoadForLocalObject::setLikeRoadListByCitycode(city, *roads);
    });
    return screen;
}

ZKOldFirstViewController::ZKOldFirstViewController()
    : tasks_(std::make_shared<Tasks>()), queue_(platform::DispatchQueue::serial("ZKOldFirstViewController")) {}

ZKOldFirstViewController::~ZKOldFirstViewController() {
    // The device's position is of this visit only; the current city stays,
    // which every later framework request needs.
    ZKOldUserInfoObject::setUserGpsLocation(Value::null());
}

std::weak_ptr<ZKOldFirstViewController> ZKOldFirstViewController::weakSelf() {
    return sharedAs<ZKOldFirstViewController>();
}

void ZKOldFirstViewController::waitForTasks() const {
    // On a serial queue an empty synchronous task gets its turn only after all those queued before
    // it, so returning means they are done. Blocks they posted to the main loop may still be
    // waiting to run.
    queue_->sync([] {});
}

void ZKOldFirstViewController::viewDidLoad() {
    view()->setBackgroundColor(ZKOldSharedInterface::colorWithHexString("48cabc"));
    // Sizes come first because createNaviBar places the add button with leftWidth_. The kept
    // states are loaded before the table is made, so it has rows to show before the server
    // answers.
    leftWidth_ = 16 * ZKOldSharedInterface::getScaleForViewWidth();
    roadStatesCellHeight_ = 106 * ZKOldSharedInterface::getScaleForViewHeight();
    createNaviBar();
    getLocalRoadStates();
    createBottomView();
}

void ZKOldFirstViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    zk::roads::hideNavigationBars(*this);
    // Runs on each appearance, so coming back from the add or detail screen fetches the followed
    // list again. The states are asked for again only once the kept ones are too old.
    loginForUpdateFirstView();
}

void ZKOldFirstViewController::createNaviBar() {
    const double width = view()->bounds().width();
    status_ = ZKOldSharedInterface::createNaviBarStatus();
    title_ = ZKOldSharedInterface::createNaviBarTitle(kTitle, ui::Rect(0, 20, width, 44));
    view()->addSubview(status_);
    view()->addSubview(title_);
    addButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const double addWidth = 48 * ZKOldSharedInterface::getScaleForViewWidth();
    // Placed from the right edge: with a width of 320 and a scale of 1, x is 320 - 16 - 48 = 256,
    // which leaves the 16-point margin free.
    addButton_->setFrame(ui::Rect(width - leftWidth_ - addWidth, 20, addWidth, 44));
    addButton_->setTitle(std::string("添加"), ui::ControlState::Normal);
    addButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    addButton_->setTitleColor(ZKOldSharedInterface::colorWithHexString("f0efef"), ui::ControlState::Highlighted);
    addButton_->addTarget(sharedAs<ZKOldFirstViewController>(), [this] { addRoadBtnAction(); },
                          ui::ControlEvents::TouchUpInside);
    view()->addSubview(addButton_);
    backButton_ = ZKOldSharedInterface::createNaviBarBackBtn();
    backButton_->addTarget(sharedAs<ZKOldFirstViewController>(), [this] { backBtnAction(); },
                           ui::ControlEvents::TouchUpInside);
    view()->addSubview(backButton_);
}

void ZKOldFirstViewController::createBottomView() {
    const ui::Rect bounds = view()->bounds();
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                             ui::TableViewStyle::Plain);
    table_->setSeparatorColor(ui::Color::clear());
    table_->setShowsVerticalScrollIndicator(false);
    table_->registerCellFactory(kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    });
    auto me = sharedAs<ZKOldFirstViewController>();
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    // The screen is both data source and delegate: row counts and cells come from roadStates_, so
    // that list and the table have to change together.
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    refresh_ = std::make_shared<ui::RefreshControl>();
    refresh_->setFrame(ui::Rect(0, 20, bounds.width(), 40));
    refresh_->setTintColor(ui::Color::white());
    refresh_->setBackgroundColor(ZKOldSharedInterface::colorWithHexString("48cabc"));
    setRefreshTitle(kPullTitle);
    refresh_->addTarget(me, [this] { refreshTableViewContent(); }, ui::ControlEvents::ValueChanged);
    table_->addSubview(refresh_);
    view()->addSubview(table_);
}

void ZKOldFirstViewController::setRefreshTitle(const std::string& title) {
    // All three states get the same text, so it does not change while the user pulls and lets go.
    // refresh_ must exist by now, which createBottomView ensures before its first call.
    for (auto state : {ui::RefreshControlState::Idle, ui::RefreshControlState::Pulling,
                       ui::RefreshControlState::Refreshing})
        refresh_->setTitle(title, state);
    refresh_->titleLabel()->setTextColor(ui::Color::white());
    refresh_->titleLabel()->setFont(ZKOldSharedInterface::getFont(12));
}

void ZKOldFirstViewController::getLocalRoadStates() {
    roadStates_ = ZKOldRoadStatesForLocalObject::getRoadStates(loggedIn());
}

void ZKOldFirstViewController::setLocalRoadStates() {
    ZKOldRoadStatesForLocalObject::setRoadStates(roadStates_, loggedIn());
}

void ZKOldFirstViewController::loginForUpdateFirstView() {
    auto weak = weakSelf();
    // The task holds the shared Tasks strongly but the screen weakly: closing the screen neither
    // cancels the work nor is delayed by it, and the posted results are then dropped.
    queue_->async([weak, tasks = tasks_] {
        if (!loggedIn()) return;
        tasks->fetchFollowed();
        // The followed list goes out before the slower state requests, so add checks can use it
        // early. The capture takes its value on the queue, which spares the main thread from
        // reading tasks->followed.
        platform::RunLoop::main().post([weak, followed = tasks->followed] {
            if (auto self = weak.lock()) self->takeFollowed(followed);
        });
        if (tasks->followed.items().empty()) return;
        auto states = tasks->fetchStates();
        platform::RunLoop::main().post([weak, states = std::move(states)] {
            auto self = weak.lock();
            if (!self) return;
            if (states) self->takeStates(*states);
            else self->setRefreshTitle(ZKOldRoadStatesForLocalObject::getRoadStatesUpdateTime(loggedIn()).value_or(""));
        });
    });
}

// The list may have been read before a deletion that is still queued. If it holds A, B and C while
// B is pending, followed_ becomes A and C. No reload follows, since the table shows roadStates_.
void ZKOldFirstViewController::takeFollowed(const Value& followed) {
    followed_ = Value::array();
    for (const auto& road : followed.items())
        if (!pendingDeletes_.count(codeOf(road))) followed_.push(road);
}

// Applies the same filter as takeFollowed, so a deleted row does not reappear when states
// requested earlier arrive. The reload comes after the list is complete, because the table reads
// its row count from it.
void ZKOldFirstViewController::takeStates(const Value& states) {
    roadStates_ = Value::array();
    for (const auto& record : states.items())
        if (!pendingDeletes_.count(codeOf(record))) roadStates_.push(record);
    updateRoadStatesTableView();
}

void ZKOldFirstViewController::updateRoadStatesTableView() {
    table_->reloadData();
    const auto stored = ZKOldRoadStatesForLocalObject::getRoadStatesUpdateTime(loggedIn());
    setRefreshTitle(stored ? *stored : ZKOldSharedInterface::getCurrentTimeStr(ZKOldRoadStatesForLocalObject::kTimeFormat));
}

void ZKOldFirstViewController::refreshTableViewContent() {
    // Without a refresh in progress there is nothing to do. The work itself is posted, so it
    // starts on a later pass of the main loop, after this handler has returned.
    if (!refresh_->isRefreshing()) return;
    setRefreshTitle(kLoadingTitle);
    auto weak = weakSelf();
    platform::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->refreshCallBackMethod();
    });
}

void ZKOldFirstViewController::refreshCallBackMethod() {
    const bool login = loggedIn();
    // Pulling again within kStatesMaxAge sends no request; the user gets a notice instead.
    if (ZKOldRoadStatesForLocalObject::areRoadStatesFresh(login, kStatesMaxAge)) {
        showWarningInfo(kUpToDateText);
        setRefreshTitle(ZKOldRoadStatesForLocalObject::getRoadStatesUpdateTime(login).value_or(""));
    } else {
        loginForUpdateFirstView();
    }
    // Ends the spinner at once in both cases, without waiting for the queued requests. Their
    // result shows up later through takeStates or the title.
    refresh_->endRefreshing();
}

void ZKOldFirstViewController::showWarningInfo(const std::string& text) {
    const ui::Rect bounds = view()->bounds();
    // The label is made once and reused. Later calls raise its alpha again, because the previous
    // notice has faded it to 0.
    if (!warning_) {
        warning_ = std::make_shared<ui::Label>(ui::Rect(10, bounds.height() - 99, bounds.width() - 20, 42));
        warning_->setBackgroundColor(ui::Color::gray());
        warning_->setTextColor(ui::Color::white());
        warning_->setTextAlignment(ui::TextAlignment::Center);
        warning_->setFont(ZKOldSharedInterface::getFont(20));
        warning_->setNumberOfLines(0);
        warning_->setLineBreakMode(ui::LineBreakMode::CharWrap);
        warning_->layer().setCornerRadius(5);
        warning_->setClipsToBounds(true);
        warning_->setAlpha(0.7);
        view()->addSubview(warning_);
    } else {
        warning_->setAlpha(1);
    }
    // The label is moved to the front each time, since a reused one could otherwise lie beneath
    // views added after it.
    warning_->setText(text);
    view()->bringSubviewToFront(warning_);
    // Readable for a while, then it fades (3 s in all); a newer notice
    // restarts the count.
    const unsigned long long shown = ++warningShown_;
    auto weak = weakSelf();
    platform::RunLoop::main().postAfter(2, [weak, shown] {
        auto self = weak.lock();
        // The number tells whether this timer still belongs to the latest notice. With notices at
        // 0 s and 1 s, the timer at 2 s holds 1, finds 2 and stops; the one at 3 s matches and
        // fades the label until 4 s.
        if (!self || self->warningShown_ != shown) return;
        auto notice = self->warning_;
        ui::View::animate(1, [notice] { notice->setAlpha(0); });
    });
}

void ZKOldFirstViewController::backBtnAction() { zk::roads::closeScreen(*this); }

void ZKOldFirstViewController::addRoadBtnAction() {
    if (!loggedIn()) return;
    // Adds still on their way count towards the limit, so quick picks cannot pass it before the
    // server replies. With two places left and two adds pending, the next tap shows the alert.
    if (followed_.items().size() + pendingAdds_.size() >= kMaxRoads) {
        zk::roads::showAlert(kLimitText);
        return;
    }
    // The add screen is created on first use and kept, so its delegate is set just once.
    if (!addRoadView_) {
        addRoadView_ = std::make_shared<ZKOldaddRoadViewController>();
        addRoadView_->delegate = std::static_pointer_cast<ZKOldaddRoadViewControllerDelegate>(
            sharedAs<ZKOldFirstViewController>());
    }
    zk::roads::openScreen(*this, addRoadView_);
}

// True from the moment addRoad accepts a road until finishAdd, whether the add succeeds or fails.
bool ZKOldFirstViewController::ZKOldaddRoadViewController_isRoadPending(const std::string& code) {
    return pendingAdds_.count(code) > 0;
}

void ZKOldFirstViewController::ZKOldaddRoadViewController_didSelectRoad(const Value& road, std::int64_t type) {
    // Type 0 means the picked record can be stored as it is, type 1 that its full record has to be
    // fetched first. Other types and non-objects are ignored.
    if (!road.isObject() || (type != 0 && type != 1)) return;
    addRoad(road, type);
}

void ZKOldFirstViewController::addRoad(const Value& road, std::int64_t type) {
    const std::string code = codeOf(road);
    // First duplicate check, on the main thread against the screen's own copy. It also covers adds
    // that are pending and so may not be in followed_ yet.
    if (holdsCode(followed_, code) || pendingAdds_.count(code)) {
        zk::roads::showAlert(ZKOldaddRoadViewController::kAlreadyFollowedText);
        return;
    }
    pendingAdds_.insert(code);
    auto weak = weakSelf();
    queue_->async([weak, tasks = tasks_, road, type, code] {
        // Wraps the way back to the main thread: the block receives the screen by reference and is
        // skipped when the screen no longer exists. Each path below posts finishAdd once; a path
        // without it would leave the road pending and block another try.
        const auto post = [weak](auto block) {
            platform::RunLoop::main().post([weak, block = std::move(block)] {
                if (auto self = weak.lock()) block(*self);
            });
        };
        std::optional<Value> record = road;
        if (type == 1) {
            ZKOldRoadKeyAttr key;
            ZKInfSharedObject::dictionaryToEntity(road, &key);
            record = ZKOldRoadForServerObject::getRoadAttr(key.name, key.code, key.citycode);
        }
        if (!record) {
            post([code](ZKOldFirstViewController& self) {
                self.finishAdd(code);
                zk::roads::showAlert(kNotReviewedText);
            });
            return;
        }
        // Second check, on the queue against the shared list, which may have gained the road since
        // the screen took its copy. Nothing is sent then; the road just stops being pending.
        if (holdsCode(tasks->followed, code)) {
            post([code](ZKOldFirstViewController& self) { self.finishAdd(code); });
            return;
        }
        // The road is cached and shown as followed before the upload, so the screen does not wait
        // for the network. If the upload fails, the list posted afterwards replaces this early
        // one.
        tasks->followed.push(*record);
        tasks->keepFollowed();
        post([followed = tasks->followed](ZKOldFirstViewController& self) { self.takeFollowed(followed); });
        if (!tasks->upload()) {
            post([code, followed = tasks->followed](ZKOldFirstViewController& self) {
                self.finishAdd(code);
                self.takeFollowed(followed);
                self.showWarningInfo(kSaveFailedText);
            });
            return;
        }
        // Only the new road is asked for, which spares the others a request. Without an answer the
        // road stays followed but gets no row from this add.
        auto states = ZKOldRoadForServerObject::getRoadStates(code);
        post([code, states = std::move(states)](ZKOldFirstViewController& self) {
            self.finishAdd(code);
            if (states) self.takeAddedStates(*states);
        });
    });
}

void ZKOldFirstViewController::takeAddedStates(const Value& states) {
    const std::string code = codeOf(states);
    // Skips an empty answer, a road that already has a row and one deleted while its states were
    // being fetched. This keeps one row per code.
    if (!states.isObject() || states.members().empty() || holdsCode(roadStates_, code) || pendingDeletes_.count(code))
        return;
    roadStates_.push(states);
    setLocalRoadStates();
    updateRoadStatesTableView();
}

void ZKOldFirstViewController::finishAdd(const std::string& code) { pendingAdds_.erase(code); }

void ZKOldFirstViewController::finishDelete(const std::string& code) { pendingDeletes_.erase(code); }

int ZKOldFirstViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(roadStates_.items().size());
}

ui::Float ZKOldFirstViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return roadStatesCellHeight_;
}

std::shared_ptr<ui::TableViewCell> ZKOldFirstViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    // Loops over a copy of the subviews, because removing one changes the list it is taken from. A
    // reused cell would otherwise keep the previous road's content under the new one.
    for (const auto& subview : std::vector(cell->contentView()->subviews())) subview->removeFromSuperview();
    // The cast also covers negative rows: -1 turns into a huge unsigned number and fails the range
    // test, which leaves an empty cell.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= roadStates_.items().size()) return cell;
    ZKOldRoadStatesForServer info;
    ZKInfSharedObject::dictionaryToEntity(roadStates_.items()[row], &info);
    if (auto content = ZKOldRoadStatesCellView::initCustomRoadStatesCell(
            ui::Rect(0, 0, tableView.bounds().width(), roadStatesCellHeight_), info))
        cell->contentView()->addSubview(content);
    return cell;
}

void ZKOldFirstViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, false);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= roadStates_.items().size()) return;
    if (!attentionRoadView_) attentionRoadView_ = std::make_shared<ZKOldAttentionRoadViewController>();
    // The detail screen is kept between openings, so the chosen record has to be set before it is
    // shown, or it would still hold the previous road's.
    attentionRoadView_->setRoadStateDict(roadStates_.items()[row]);
    zk::roads::openScreen(*this, attentionRoadView_);
}

void ZKOldFirstViewController::tableViewCommitEditingStyle(ui::TableView& tableView,
                                                           ui::TableViewCellEditingStyle style,
                                                           const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (style != ui::TableViewCellEditingStyle::Delete || row >= roadStates_.items().size()) return;
    const std::string code = codeOf(roadStates_.items()[row]);
    // The data must shrink before deleteRows, since the table checks its row count against
    // roadStates_: three rows become two, then one row is removed. This works because a code
    // appears once in the list.
    roadStates_ = withoutCode(roadStates_, code);
    tableView.deleteRows({indexPath}, ui::TableViewRowAnimation::None);
    setLocalRoadStates();
    // Logged out, the deletion ends with the kept states; no followed list is changed or uploaded.
    if (!loggedIn()) return;
    followed_ = withoutCode(followed_, code);
    // Marked in the same main-thread step that removes the road, so no posted result can slip in
    // between and put it back.
    pendingDeletes_.insert(code);
    auto weak = weakSelf();
    queue_->async([weak, tasks = tasks_, code] {
        tasks->followed = withoutCode(tasks->followed, code);
        tasks->keepFollowed();
        const bool saved = tasks->upload();
        platform::RunLoop::main().post([weak, code, saved, followed = tasks->followed] {
            auto self = weak.lock();
            if (!self) return;
            // The mark has to go before the list is taken. After a refused upload the server's
            // list can hold the road again, and takeFollowed would filter it out if it were still
            // pending.
            self->finishDelete(code);
            self->takeFollowed(followed);
            if (!saved) self->showWarningInfo(kSaveFailedText);
        });
    });
}
