/*
 * Shows the account's conversations in a table and searches them by partner. refreshDataSource
 * copies the client's conversations into dataSource_; the table callbacks, the deletion and the
 * live search then work on that copy by row index, so the array and the table have to change
 * together. The search bar, the table and the search display are built by their getters on first
 * use, which viewDidLoad triggers. The list refreshes and starts listening when the screen appears
 * and stops listening when it disappears. A tap in the list and a tap in the results both end in
 * pushChatFor.
 */
#include "app/chat/frame/kq_chat_list_view_controller.h"

#include <any>

#include "app/chat/conversations/chat_list_cell.h"
#include "app/chat/conversations/conversation_list.h"
#include "app/common/screen_categories.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/list_search.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"

namespace im = platform::im;

namespace {

constexpr ConversationList::RowOptions kRowOptions{.avatarLoadsInView = false, .zeroInsets = false, .plainLook = true};

}  // namespace

KQ_ChatListViewController::KQ_ChatListViewController() = default;
KQ_ChatListViewController::~KQ_ChatListViewController() = default;

// The bar and the table are made in viewDidLoad: a first call before the view
// loaded (the frame hands the connection state over at once) loads the view
// first, so that the one made there is the one kept and shown.
std::shared_ptr<ui::SearchBar> KQ_ChatListViewController::searchBar() {
    // Has to stay above the null test. view() can run viewDidLoad, which comes back into this
    // getter and sets searchBar_; with the test first, the outer call would replace the bar
    // already on screen.
    const ui::Size size = view()->bounds().size;
    if (!searchBar_)
        searchBar_ = ListSearch::makeSearchBar(size.width, kSearchBarHeight,
                                               std::weak_ptr<ui::SearchBarDelegate>(sharedAs<KQ_ChatListViewController>()), kSearchBarColor);
    return searchBar_;
}

std::shared_ptr<ui::TableView> KQ_ChatListViewController::tableView() {
    // Same order as in searchBar(): load the view first, then test the member.
    const ui::Size size = view()->bounds().size;
    if (!tableView_) {
        // The table takes what the bar leaves. A view of 320 by 568 gives a table at y 44 with a
        // height of 524.
        tableView_ = std::make_shared<ui::TableView>(
            ui::Rect(0, kSearchBarHeight, size.width, size.height - kSearchBarHeight), ui::TableViewStyle::Plain);
        tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);
        tableView_->setBackgroundColor(ui::Color::white());
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        tableView_->setTableFooterView(std::make_shared<ui::View>());
        auto self = sharedAs<KQ_ChatListViewController>();
        // The screen owns the table, so the table gets only weak references back; strong ones
        // would keep both alive for good.
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    }
    return tableView_;
}

std::shared_ptr<KQ_SearchDisplayController> KQ_ChatListViewController::searchController() {
    if (!searchController_) {
        // The member must be set before installSearchBlocks, which calls straight through
        // searchController_.
        searchController_ = ListSearch::makeSearchDisplay(searchBar(), self());
        installSearchBlocks();
    }
    return searchController_;
}

void KQ_ChatListViewController::refreshDataSource() {
    // Cleared before the client is looked up, so without a client the table reloads to an empty
    // list and no old rows stay behind.
    dataSource_.clear();
    if (auto client = im::Client::shared()) {
        dataSource_ = client->chat().conversations();
        // Null entries go before the sort, because the row code dereferences entries without a
        // test of its own.
        std::erase(dataSource_, nullptr);
        ConversationList::sortNewestFirst(dataSource_);
    }
    // Uses the member and not tableView(), since the getter would force the view to load just for
    // a refresh.
    if (tableView_) tableView_->reloadData();
    HUDCategory::hideHud(*this);
}

void KQ_ChatListViewController::removeEmptyConversations() {
    auto client = im::Client::shared();
    if (!client) return;
    // The names are collected first and removed in one call, so the service's list is not changed
    // while it is being walked.
    std::vector<std::string> empty;
    for (const auto& conversation : client->chat().conversations())
        if (conversation && !conversation->latestMessage()) empty.push_back(conversation->chatter());
    if (!empty.empty()) client->chat().removeConversations(empty, true, false);
}

// --- Lifecycle ---

void KQ_ChatListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // Asked for before the first refresh in viewWillAppear, so that conversations without a
    // message do not show up as rows.
    removeEmptyConversations();
    view()->addSubview(searchBar());
    auto table = tableView();
    view()->addSubview(table);
    slimeView_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
    slimeView_->setTintColor(ui::Color::gray());
    // The control belongs to this screen and keeps the action, so a strong capture would be a
    // cycle.
    std::weak_ptr<KQ_ChatListViewController> weak = sharedAs<KQ_ChatListViewController>();
    slimeView_->addAction(
        [weak] {
            auto me = weak.lock();
            if (!me) return;
            me->refreshDataSource();
            // refreshDataSource does its work before it returns, so the spinner can stop at once.
            me->slimeView_->endRefreshing();
        },
        ui::ControlEvents::ValueChanged);
    table->addSubview(slimeView_);
    networkStateView();
    // The result is dropped on purpose. resultCell and the text handler read searchController_
    // directly, so it has to exist before the user can type.
    searchController();
}

void KQ_ChatListViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // The screen does not listen while hidden, so this full refresh picks up whatever changed in
    // the meantime.
    refreshDataSource();
    registerNotifications();
}

void KQ_ChatListViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    unregisterNotifications();
}

// --- Table ---

int KQ_ChatListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_ChatListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.dequeueReusableCellWithIdentifier("chatListCell"));
    if (!cell) cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Value1, "chatListCell");
    const auto index = static_cast<std::size_t>(indexPath.row);
    auto client = im::Client::shared();
    // A stale row or a missing client yields an unfilled cell. A negative row is covered too, as
    // the cast turns it into a huge index that fails the same test.
    if (client && index < dataSource_.size())
        ConversationList::fillRow(*cell, *client, *dataSource_[index], indexPath.row, kRowOptions);
    return cell;
}

ui::Float KQ_ChatListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return ChatListCell::tableViewHeightForRowAtIndexPath();
}

bool KQ_ChatListViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

void KQ_ChatListViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                            const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (style != ui::TableViewCellEditingStyle::Delete || index >= dataSource_.size()) return;
    // Here the conversation's messages go with it.
    const auto conversation = dataSource_[index];
    // The array shrinks before the table is told, so a row count asked for during deleteRows
    // already fits: 5 rows become 4. The shared_ptr copied above keeps the conversation alive for
    // the service call at the end.
    dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(index));
    tableView()->deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
    if (auto client = im::Client::shared()) client->chat().removeConversation(conversation->chatter(), true, true);
}

void KQ_ChatListViewController::pushChatFor(const im::Conversation& conversation, std::optional<std::string> title) {
    ScreenOpeners::ChatOpening opening;
    opening.chatter = conversation.chatter();
    opening.isGroup = conversation.isGroup();
    // Without a title the partner's id is shown: chatter "u42" opens a chat titled "u42".
    opening.title = title ? std::move(title) : std::optional<std::string>(opening.chatter);
    auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    if (!chat) return;
    if (auto navigation = navigationController()) navigation->pushViewController(chat, true);
}

void KQ_ChatListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row);
    auto client = im::Client::shared();
    if (!client || index >= dataSource_.size()) return;
    const auto conversation = dataSource_[index];
    std::optional<std::string> title;
    // A group takes its name from the group list. One that is not found there leaves the title
    // empty, and pushChatFor falls back to the chatter.
    if (conversation->isGroup()) {
        const auto look = ConversationList::groupLookFromList(*client, conversation->chatter());
        if (look.found) title = look.name;
    }
    pushChatFor(*conversation, title);
}

// --- Search ---

std::shared_ptr<ui::TableViewCell> KQ_ChatListViewController::resultCell(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    // This identifier differs from the list's "chatListCell" only in the case of its first letter,
    // and the cells behind the two have different styles, so keep them apart.
    auto cell = std::dynamic_pointer_cast<ChatListCell>(table.dequeueReusableCellWithIdentifier("ChatListCell"));
    if (!cell) cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Default, "ChatListCell");
    const auto found = ConversationList::conversationAt(searchController_->resultsSource(), indexPath.row);
    auto client = im::Client::shared();
    if (!found || !client) return cell;
    const auto& conversation = *found;
    cell->setName(conversation.chatter());
    // A reused cell can still carry the picture, member avatars or hidden flags of another row, so
    // these are set again for each result before the group and single cases split.
    cell->setImageURL(std::nullopt);
    cell->membersImageView()->reset();
    cell->atLabel()->setHidden(true);
    cell->imageView()->setHidden(false);
    if (conversation.isGroup()) {
        // The group list only: the conversation's cached look is neither read nor written here.
        const auto look = ConversationList::groupLookFromList(*client, conversation.chatter());
        cell->setName(look.name);
        cell->setPlaceholderImage(ui::Image::named(look.headerImage));
    } else {
        cell->setPlaceholderImage(ui::Image::named("chatListCellHead.png"));
    }
    ConversationList::fillSummary(*cell, conversation, indexPath.row);
    return cell;
}

void KQ_ChatListViewController::installSearchBlocks() {
    // The search display is owned by this screen and stores these blocks; they hold the screen
    // weakly to avoid a cycle.
    std::weak_ptr<KQ_ChatListViewController> weak = sharedAs<KQ_ChatListViewController>();
    searchController_->setCellForRowAtIndexPathCompletion(
        [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> std::shared_ptr<ui::TableViewCell> {
            auto me = weak.lock();
            // The table needs a cell in any case, so a plain one is returned when the screen has
            // gone.
            if (!me) return std::make_shared<ChatListCell>();
            return me->resultCell(table, indexPath);
        });
    searchController_->setHeightForRowAtIndexPathCompletion(
        [](ui::TableView&, const ui::IndexPath&) { return ChatListCell::tableViewHeightForRowAtIndexPath(); });
    searchController_->setDidSelectRowAtIndexPathCompletion([weak](ui::TableView& table, const ui::IndexPath& indexPath) {
        table.deselectRow(indexPath, true);
        auto me = weak.lock();
        if (!me) return;
        const auto found = ConversationList::conversationAt(me->searchController_->resultsSource(), indexPath.row);
        if (!found) return;
        const auto conversation = found;
        me->searchBar()->endEditing(true);
        me->pushChatFor(*conversation, std::nullopt);
    });
}

bool KQ_ChatListViewController::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
    return ListSearch::beginEditing(searchBar);
}

void KQ_ChatListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    std::weak_ptr<KQ_ChatListViewController> weak = sharedAs<KQ_ChatListViewController>();
    // Searches the conversations as last refreshed. The display is passed as a lookup and not as a
    // pointer, so matches delivered after the screen has gone find null and not a dangling object.
    ListSearch::showRealtimeMatches(RealtimeSearchUtil::sourceOf(dataSource_), searchText, ConversationList::chatterKey,
                                    [weak]() -> std::shared_ptr<KQ_SearchDisplayController> {
                                        auto me = weak.lock();
                                        return me ? me->searchController_ : nullptr;
                                    });
}

void KQ_ChatListViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

void KQ_ChatListViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    ListSearch::cancel(searchBar);
}
