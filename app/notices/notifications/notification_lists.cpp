/*
 * Runs the paged notice lists: a load asks for a page, its reply changes arrayData_, and the table
 * then reads its rows from there. Two counters guard late replies: the paging generation drops
 * outdated pages, and rowsGeneration_ tells a failed deletion whether the rows it knew have been
 * replaced. Deletions and restorations take the row away at once and send() carries a copy of the
 * notice, so that answered() can put it back. The subclasses supply the style and the swipe
 * buttons, and choose the request. Callbacks hold the list weakly, so a pending reply does not
 * keep it alive.
 */
#include "app/notices/notifications/notification_lists.h"

#include <algorithm>

#include "app/common/pull_refresh.h"
#include "app/notices/notifications/notification_cell.h"
#include "app/shell/screen_openers.h"
#include "platform/log/log.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kDeleteColour = ui::Color::rgb(255, 59, 48);  // red 1.0, green 0.231, blue 0.188
constexpr ui::Color kRestoreColour = ui::Color::rgb(199, 199, 204);  // red 0.78, green 0.78, blue 0.8
// The deleted list's table keeps the width of the smallest screen.
constexpr ui::Float kFixedTableWidth = 320;

}  // namespace

// The titles and failure texts arrive as C strings and are copied into std::string members, so the
// style may be a temporary.
NotificationListViewController::NotificationListViewController(const Style& style)
    : kind_(style.kind),
      title_(style.title),
      fixedWidth_(style.fixedWidth),
      unreadCard_(style.unreadCard),
      failureText_(style.failureText) {}

NotificationListViewController::~NotificationListViewController() = default;

void NotificationListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(title_);
    // A count below 1 means that nobody chose one, and the default page size is used. A count set
    // before the view loads is kept.
    if (pageCount_ < 1) pageCount_ = NotificationRequests::kPageSize;
    if (!myTableView_) {
        const ui::Rect screen = ui::Screen::main().bounds();
        // The height is the screen's less 109 points: a screen 568 high gives a table of 459.
        myTableView_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, fixedWidth_ ? kFixedTableWidth : screen.width(), screen.height() - 44 - 20 - 45),
            ui::TableViewStyle::Plain);
        myTableView_->setBackgroundColor(kBackground);
        myTableView_->setBackgroundView(nullptr);
        myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        myTableView_->setSeparatorInset(ui::EdgeInsets());
        myTableView_->setTableFooterView(std::make_shared<ui::View>());
        auto self = sharedAs<NotificationListViewController>();
        myTableView_->setDataSource(self);
        myTableView_->setDelegate(self);
        view()->addSubview(myTableView_);
    }
    // With paging closed there is no first load and both controls stay null, so later code has to
    // test them before use. The rows then come from calls to requestDataFrom() or addRowData().
    if (closeTurnPage_) return;
    auto self = sharedAs<NotificationListViewController>();
    header_ = addPullRefresh(*myTableView_, ui::RefreshControlPosition::Top, self, &NotificationListViewController::pullDown);
    header_->beginRefreshing();
    // header_ has to be assigned by now, because pullDown() passes it on to be stopped when the
    // reply comes. footer_ is still null at this point, which reloadSKListPage() allows for.
    pullDown();
    footer_ = addPullRefresh(*myTableView_, ui::RefreshControlPosition::Bottom, self, &NotificationListViewController::pullUp);
}

// The present rows stay on screen while page 1 loads; they are cleared when a good reply arrives,
// so a failed refresh loses nothing.
void NotificationListViewController::pullDown() {
    isUp_ = false;
    requestDataFrom(1, pageCount_, header_);
}

void NotificationListViewController::pullUp() {
    isUp_ = true;
    // No request goes out when the paging has no next page. It is given the footer as well, since
    // no reply will come to stop it in that case.
    if (const auto next = paging_.nextForPullUp(footer_.get())) requestDataFrom(*next, pageCount_, footer_);
}

void NotificationListViewController::requestDataFrom(int page, int /*number*/,
                                                     const std::shared_ptr<ui::RefreshControl>& refresh) {
    // The number drawn here travels with the request and is compared when the reply comes.
    const std::uint64_t generation = paging_.begin(page);
    std::weak_ptr<NotificationListViewController> weak = sharedAs<NotificationListViewController>();
    // Checked again because this method can be called before viewDidLoad() has set the default,
    // and setPageCount() accepts any number.
    const int size = pageCount_ < 1 ? NotificationRequests::kPageSize : pageCount_;
    CityServer::post(NotificationRequests::getMessageList(kind_, page, size),
                     [weak, refresh, generation, page](std::optional<std::string> body) {
                         // Stopped before the early returns, so that a failed or outdated reply,
                         // or one whose list is gone, still ends the spinning. The control is held
                         // strongly for this reason.
                         if (refresh) refresh->endRefreshing();
                         auto self = weak.lock();
                         if (!self || !self->paging_.isLatest(generation)) return;
                         auto reply = NotificationRequests::readPage(body);
                         // An unreadable or refused page leaves the rows and the page counter as
                         // they were, so the same page can be asked for again.
                         if (!reply) return;
                         // Recorded before the reload below, which decides from the paging whether
                         // the footer is hidden.
                         self->paging_.arrived(page, reply->totalPage);
                         // Page 1 replaces the rows even when it holds no notices. With ten a
                         // page, pages 1 and 2 make 20 rows, and a full page 1 after that brings
                         // the list back to 10. Raising the generation keeps deletions sent before
                         // from inserting into the new rows.
                         if (page == 1) {
                             self->arrayData_.clear();
                             ++self->rowsGeneration_;
                         }
                         self->addRowData(reply->notices);
                         self->reloadSKListPage();
                     });
}

void NotificationListViewController::viewDidCurrentView() {
    if (isViewLoaded()) view()->endEditing(true);
    platform::logInfo("加载为当前视图 = " + title_);
}

void NotificationListViewController::addRowData(const std::vector<NotificationModel>& rows) {
    arrayData_.insert(arrayData_.end(), rows.begin(), rows.end());
}

void NotificationListViewController::reloadSKListPage() {
    if (!myTableView_) return;  // the records only, until the view loads
    if (footer_) footer_->setHidden(paging_.showsLastPage());
    myTableView_->reloadData();
}

// The pointer leads into arrayData_ and holds until the rows next change; whoever keeps the notice
// longer has to copy it. A path outside the list gives null.
const NotificationModel* NotificationListViewController::noticeAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= static_cast<int>(arrayData_.size()))
        return nullptr;
    return &arrayData_[indexPath.row];
}

int NotificationListViewController::removeRow(const std::string& pkId) {
    auto it = std::find_if(arrayData_.begin(), arrayData_.end(), [&](const auto& n) { return n.pkId == pkId; });
    if (it == arrayData_.end()) return -1;
    const int index = static_cast<int>(it - arrayData_.begin());
    // The record goes before the table is told, because the table takes its row count from
    // arrayData_ and the two must agree when the row is deleted.
    arrayData_.erase(it);
    if (myTableView_) myTableView_->deleteRows({ui::IndexPath{0, index}}, ui::TableViewRowAnimation::Left);
    return index;
}

void NotificationListViewController::send(const CityRequest& request, const NotificationModel& notice, int index) {
    std::weak_ptr<NotificationListViewController> weak = sharedAs<NotificationListViewController>();
    // Taken at sending time, to be compared with the count when the answer comes. The notice is
    // copied into the callback, as its row may be gone by then.
    const std::uint64_t rows = rowsGeneration_;
    CityServer::post(request, [weak, notice, index, rows](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->answered(NotificationRequests::readAnswer(body), notice, index, rows);
    });
}

// Anything but a success counts as a failure, a missing reply included. The list's own failure
// text is shown rather than the server's message, even when the row cannot be put back.
void NotificationListViewController::answered(const NotificationRequests::Answer& answer,
                                              const NotificationModel& notice, int index, std::uint64_t rows) {
    if (answer.kind == NotificationRequests::Answer::Kind::Succeeded) return;
    ui::ProgressHUD::showError(failureText_);
    // A reload since has rows of its own, which may hold the notice again.
    if (rows != rowsGeneration_ || index < 0) return;
    // A page appended in the meantime does not raise the generation but may have brought the
    // notice again; inserting it then would show it twice.
    const bool listed = std::any_of(arrayData_.begin(), arrayData_.end(),
                                    [&](const auto& n) { return n.pkId == notice.pkId; });
    if (listed) return;
    // Other rows may have gone since, so the old place is limited to the end of the list. A notice
    // from index 4 returns at 2 when two rows are left.
    const int at = std::min(index, static_cast<int>(arrayData_.size()));
    arrayData_.insert(arrayData_.begin() + at, notice);
    if (myTableView_) myTableView_->insertRows({ui::IndexPath{0, at}}, ui::TableViewRowAnimation::Automatic);
}

int NotificationListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayData_.size());
}

std::shared_ptr<ui::TableViewCell> NotificationListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<NotificationCell>(
        table.dequeueReusableCellWithIdentifier(NotificationCell::kIdentifier));
    if (!cell) cell = std::make_shared<NotificationCell>();
    // The width is the view's, the same one the row height is computed from; change both together.
    if (const auto* notice = noticeAt(indexPath)) cell->configure(*notice, view()->bounds().width(), unreadCard_);
    return cell;
}

ui::Float NotificationListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath& indexPath) {
    const auto* notice = noticeAt(indexPath);
    // A path without a notice gets the bare 52 points, the height of a row with empty text.
    return notice ? NotificationCell::rowHeight(*notice, view()->bounds().width()) : NotificationCell::kRowExtra;
}

std::vector<ui::TableViewRowAction> NotificationListViewController::tableViewEditActionsForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    // The path is not needed: every row of a list has the same buttons, and the handler looks up
    // its notice when pressed.
    return rowActions();
}

void NotificationListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    // Done before the lookups, so the highlight goes even when nothing is opened.
    table.deselectRow(indexPath, true);
    const auto* notice = noticeAt(indexPath);
    if (!notice) return;
    // The detail with the row's record, pushed by the home; the row stays.
    auto detail = ScreenOpeners::make(ScreenOpeners::shared().notificationDetail, "KQ_NotificationDetailsViewController", *notice);
    if (!detail) return;
    if (auto home = delegate()) home->push(detail);
}

// --- The three lists ---

namespace {

// A swipe button whose handler runs `action` on the row's notice while the
// list lives.
template <class List>
ui::TableViewRowAction rowAction(const std::shared_ptr<List>& list, const char* title, ui::Color colour,
                                 void (*action)(List&, const NotificationModel&)) {
    std::weak_ptr<List> weak = list;
    return ui::TableViewRowAction{
        .style = ui::TableViewRowActionStyle::Default,
        .title = title,
        .backgroundColor = colour,
        .handler =
            [weak, action](const ui::TableViewRowAction&, const ui::IndexPath& indexPath) {
                auto self = weak.lock();
                // The rows may have changed between showing the button and pressing it, so the
                // path is checked against the present list.
                if (!self || indexPath.section != 0 || indexPath.row < 0 ||
                    indexPath.row >= static_cast<int>(self->arrayData().size()))
                    return;
                // A copy, because the action removes the row and a reference into the list would
                // then dangle.
                const NotificationModel notice = self->arrayData()[indexPath.row];
                action(*self, notice);
            },
    };
}

}  // namespace

KQ_NotificationReceiveViewController::KQ_NotificationReceiveViewController()
    : NotificationListViewController(
          {NotificationRequests::ListKind::Received, "我收到的", false, true, "删除失败"}) {}

void KQ_NotificationReceiveViewController::deleteInfo(const NotificationModel& row) {
    const NotificationModel notice = row;  // the row may be one of arrayData's
    // The place is found before removeRow() takes the notice away. Deleting B from A, B, C sends
    // index 1, and a failure puts B back between A and C.
    const auto index = std::find_if(arrayData().begin(), arrayData().end(),
                                    [&](const auto& n) { return n.pkId == notice.pkId; }) - arrayData().begin();
    send(NotificationRequests::delOrRecovery(notice, NotificationRequests::Recovery::DeleteReceived), notice,
         static_cast<int>(index));
    removeRow(notice.pkId);
}

std::vector<ui::TableViewRowAction> KQ_NotificationReceiveViewController::rowActions() {
    // The list type is written out because a lambda does not turn into a function pointer while
    // template arguments are deduced. For the same reason the lambda captures nothing and gets the
    // list as an argument.
    return {rowAction<KQ_NotificationReceiveViewController>(
        sharedAs<KQ_NotificationReceiveViewController>(), "删除", kDeleteColour,
        [](KQ_NotificationReceiveViewController& list, const NotificationModel& notice) { list.deleteInfo(notice); })};
}

KQ_NotificationSendListViewController::KQ_NotificationSendListViewController()
    : NotificationListViewController({NotificationRequests::ListKind::Sent, "我发送的", false, false, "删除失败"}) {}

void KQ_NotificationSendListViewController::deleteInfo(const NotificationModel& row) {
    const NotificationModel notice = row;  // the row may be one of arrayData's
    const auto index = std::find_if(arrayData().begin(), arrayData().end(),
                                    [&](const auto& n) { return n.pkId == notice.pkId; }) - arrayData().begin();
    // Sent notices have an operation of their own, which takes the notice's id without a user or a
    // status.
    send(NotificationRequests::delMessage(notice), notice, static_cast<int>(index));
    removeRow(notice.pkId);
}

std::vector<ui::TableViewRowAction> KQ_NotificationSendListViewController::rowActions() {
    return {rowAction<KQ_NotificationSendListViewController>(
        sharedAs<KQ_NotificationSendListViewController>(), "删除", kDeleteColour,
        [](KQ_NotificationSendListViewController& list, const NotificationModel& notice) { list.deleteInfo(notice); })};
}

KQ_NotificationDeletedListViewController::KQ_NotificationDeletedListViewController()
    : NotificationListViewController(
          {NotificationRequests::ListKind::Deleted, "已删除的", true, true, "删除/恢复失败"}) {}

void KQ_NotificationDeletedListViewController::deleteInfo(const NotificationModel& row, const std::string& status) {
    const NotificationModel notice = row;  // the row may be one of arrayData's
    // Tested before the row is touched: any other status removes nothing and sends nothing.
    if (status != "1" && status != "3") return;
    // Here the removal itself supplies the place. For a notice no longer listed it is -1, and a
    // failure then shows the message without inserting a row.
    const int index = removeRow(notice.pkId);
    send(NotificationRequests::delOrRecovery(notice, status == "1" ? NotificationRequests::Recovery::Restore
                                                                   : NotificationRequests::Recovery::DeleteForGood),
         notice, index);
}

std::vector<ui::TableViewRowAction> KQ_NotificationDeletedListViewController::rowActions() {
    auto self = sharedAs<KQ_NotificationDeletedListViewController>();
    // Rightmost first: "删除" at the edge, "恢复" before it.
    return {
        rowAction<KQ_NotificationDeletedListViewController>(
            self, "删除", kDeleteColour,
            [](KQ_NotificationDeletedListViewController& list, const NotificationModel& n) { list.deleteInfo(n, "3"); }),
        rowAction<KQ_NotificationDeletedListViewController>(
            self, "恢复", kRestoreColour,
            [](KQ_NotificationDeletedListViewController& list, const NotificationModel& n) { list.deleteInfo(n, "1"); }),
    };
}
