#include "app/chat/conversations/kq_conversation_view_controller.h"

#include <any>
#include <limits>

#include "app/account/city_server.h"
#include "app/chat/conversations/chat_list_cell.h"
#include "app/chat/conversations/conversation_list.h"
#include "app/chat/conversations/group_icon_tiles.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_utils.h"
#include "app/common/web_modles_vc.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/list_search.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "platform/bundle/localization.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/painter.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/screen.h"

namespace im = platform::im;

namespace {

constexpr int kAnnouncementsRow = 0;
constexpr int kNoticesRow = 1;
constexpr int kFirstConversationRow = 2;
constexpr int kIconTag = 22;
constexpr int kNoticeIconTag = 88;
constexpr int kLabelTag = 89;
constexpr ui::Color kTextColor = ui::Color::rgb(73, 73, 73);
constexpr ui::Color kSearchBarColor = ui::Color::rgba(0.747, 0.756, 0.751);

}  // namespace

KQ_ConversationViewController::KQ_ConversationViewController() = default;
KQ_ConversationViewController::~KQ_ConversationViewController() = default;

std::shared_ptr<ui::TableView> KQ_ConversationViewController::tableView() {
    if (!tableView_) {
        const ui::Size screen = ui::Screen::main().bounds().size;
        tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width, screen.height),
                                                     ui::TableViewStyle::Plain);
        tableView_->setBackgroundColor(ui::Color::white());
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        tableView_->setTableFooterView(std::make_shared<ui::View>());
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<KQ_ConversationViewController>()));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_ConversationViewController>()));
    }
    return tableView_;
}

std::shared_ptr<ui::SearchBar> KQ_ConversationViewController::searchBar() {
    if (!searchBar_)
        searchBar_ = ListSearch::makeSearchBar(view()->bounds().size.width, 44,
                                               std::weak_ptr<ui::SearchBarDelegate>(sharedAs<KQ_ConversationViewController>()), kSearchBarColor);
    return searchBar_;
}

std::shared_ptr<KQ_SearchDisplayController> KQ_ConversationViewController::searchController() {
    if (!searchController_) {
        searchController_ = ListSearch::makeSearchDisplay(searchBar(), self());
        installSearchBlocks();
    }
    return searchController_;
}

void KQ_ConversationViewController::refreshDataSource() {
    ConversationListScreen::refreshDataSource();
    HUDCategory::hideHud(*this);
}

void KQ_ConversationViewController::popToListAndPushChat(ui::NavigationController& navigation,
                                                         const std::string& account, std::string_view logPrefix) {
    for (const auto& screen : navigation.viewControllers()) {
        if (auto list = std::dynamic_pointer_cast<KQ_ConversationViewController>(screen)) {
            navigation.popToViewController(list, false);
            list->pushChat(account);
            return;
        }
    }
    std::string stack;
    for (const auto& screen : navigation.viewControllers()) stack += " " + screen->className();
    platform::logInfo(std::string(logPrefix) + stack);
}

void KQ_ConversationViewController::removeEmptyConversationsFromDB() {
    auto client = im::Client::shared();
    if (!client) return;
    std::vector<std::string> empty;
    for (const auto& conversation : client->chat().conversations())
        if (!conversation->latestMessage()) empty.push_back(conversation->chatter());
    if (!empty.empty()) client->chat().removeConversations(empty, true, false);
}

void KQ_ConversationViewController::setNotifiBadge(long long count) {
    badgeValue_ = static_cast<int>(std::clamp<long long>(count, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    if (!notiCell_) return;
    if (count < 1) {
        notiCell_->setUnreadCount(0);
        notiCell_->unreadLabel()->setHidden(true);
    } else {
        notiCell_->setUnreadCount(count);
    }
    tableView()->reloadRows({ui::IndexPath(0, kNoticesRow)}, ui::TableViewRowAnimation::None);
}

void KQ_ConversationViewController::notificationModule() {
    push(ScreenOpeners::make(ScreenOpeners::shared().notificationList, "KQ_NotificationMainListViewController",
                             false));
}

void KQ_ConversationViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// --- Lifecycle ---

void KQ_ConversationViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("朋友群"));
    removeEmptyConversationsFromDB();
    installMenuButton();
    auto table = tableView();
    table->setFrame(ui::Rect(0, 0, view()->bounds().size.width, view()->bounds().size.height));
    view()->addSubview(table);
    slimeView_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
    slimeView_->setTintColor(ui::Color::gray());
    std::weak_ptr<KQ_ConversationViewController> weak = sharedAs<KQ_ConversationViewController>();
    slimeView_->addAction(
        [weak] {
            auto me = weak.lock();
            if (!me) return;
            me->refreshDataSource();
            me->slimeView_->endRefreshing();
        },
        ui::ControlEvents::ValueChanged);
    table->addSubview(slimeView_);
    networkStateView();
    searchController();
}

void KQ_ConversationViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    refreshDataSource();
    registerNotifications();
}

void KQ_ConversationViewController::viewDidAppear(bool animated) {
    KQ_BaseViewController::viewDidAppear(animated);
    refreshDataSource();
}

void KQ_ConversationViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    unregisterNotifications();
}

// --- Table ---

int KQ_ConversationViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource_.size()) + kFirstConversationRow;
}

std::shared_ptr<ui::TableViewCell> KQ_ConversationViewController::entryCell(ui::TableView& tableView, int row) {
    const std::string identifier = row == kAnnouncementsRow ? "Cell2" : "Cell1";
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        auto icon = std::make_shared<ui::ImageView>(ui::Rect(10, 16, 30, 30));
        icon->setTag(row == kAnnouncementsRow ? kIconTag : kNoticeIconTag);
        cell->contentView()->addSubview(icon);
        const ui::Float right = icon->frame().origin.x + icon->frame().size.width;
        auto label = std::make_shared<ui::Label>(
            ui::Rect(right + 10, 13, view()->bounds().size.width - 20 - right, 40));
        label->setTag(kLabelTag);
        label->setFont(ui::Font::systemFont(16));
        label->setTextColor(kTextColor);
        label->setTextAlignment(ui::TextAlignment::Left);
        cell->contentView()->addSubview(label);
    }
    auto icon = cell->contentView()->viewWithTagAs<ui::ImageView>(row == kAnnouncementsRow ? kIconTag : kNoticeIconTag);
    auto label = cell->contentView()->viewWithTagAs<ui::Label>(kLabelTag);
    if (icon) icon->setImage(ui::Image::named(row == kAnnouncementsRow ? "icon_gg" : "icon_Notice"));
    if (label) label->setText(row == kAnnouncementsRow ? kAnnouncementsTitle : kNoticesTitle);
    if (row == kNoticesRow) {
        cell->unreadLabel()->setFrame(ui::Rect(ui::Screen::main().bounds().size.width - 35, 23, 20, 20));
        cell->setUnreadCount(badgeValue_);
        notiCell_ = cell;
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> KQ_ConversationViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.row < kFirstConversationRow) return entryCell(tableView, indexPath.row);
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.dequeueReusableCellWithIdentifier("chatListCell"));
    if (!cell) cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Value1, "chatListCell");
    const auto index = static_cast<std::size_t>(indexPath.row - kFirstConversationRow);
    auto client = im::Client::shared();
    if (client && index < dataSource_.size())
        ConversationList::fillRow(*cell, *client, *dataSource_[index], indexPath.row - kFirstConversationRow,
                                  ConversationList::RowOptions{.avatarLoadsInView = false, .zeroInsets = false});
    return cell;
}

ui::Float KQ_ConversationViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                          const ui::IndexPath& indexPath) {
    return indexPath.row < kFirstConversationRow ? kEntryRowHeight : ChatListCell::tableViewHeightForRowAtIndexPath();
}

bool KQ_ConversationViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.row >= kFirstConversationRow;
}

void KQ_ConversationViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                                const ui::IndexPath& indexPath) {
    if (indexPath.row < kFirstConversationRow || style != ui::TableViewCellEditingStyle::Delete) return;
    deleteConversationAt(static_cast<std::size_t>(indexPath.row - kFirstConversationRow), indexPath);
}

void KQ_ConversationViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.row == kAnnouncementsRow) {
        ScreenOpeners::WebModule module;
        module.url = platform::Settings::shared().string(WebModlesVC::kWebServerSetting) + kAnnouncementsPath;
        module.title = std::string(kAnnouncementsTitle);
        push(ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module));
        return;
    }
    if (indexPath.row == kNoticesRow) {
        notificationModule();
        return;
    }
    const auto index = static_cast<std::size_t>(indexPath.row - kFirstConversationRow);
    if (index >= dataSource_.size()) return;
    const auto conversation = dataSource_[index];
    openConversation(*conversation);
}

// --- Search ---

std::shared_ptr<ui::TableViewCell> KQ_ConversationViewController::resultCell(ui::TableView& table,
                                                                             const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ChatListCell>(table.dequeueReusableCellWithIdentifier("ChatListCell"));
    if (!cell) cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Default, "ChatListCell");
    const auto found = ConversationList::conversationAt(searchController_->resultsSource(), indexPath.row);
    auto client = im::Client::shared();
    if (!found || !client) return cell;
    const auto& conversation = *found;
    const std::string partner = conversation.chatter();
    cell->setName(partner);
    cell->setImageURL(std::nullopt);
    cell->membersImageView()->reset();
    cell->atLabel()->setHidden(true);
    if (conversation.isGroup()) {
        const auto look = ConversationList::groupLookFromList(*client, partner);
        cell->setName(look.name);
        cell->setPlaceholderImage(ui::Image::named(look.headerImage));
    } else {
        cell->setPlaceholderImage(ui::Image::named("chatListCellHead.png"));
        if (auto record = ChatDBManager::getChatDBManager().getChatModelByUserAccount(partner)) {
            if (ConversationList::usableText(record->image))
                cell->setImageURL(CityServer::baseAddress() + *record->image);
            if (record->username && !record->username->empty()) cell->setName(*record->username);
            if (ConversationList::usableText(record->remark)) cell->setName(*record->remark);
        }
    }
    ConversationList::fillSummary(*cell, conversation, indexPath.row);
    return cell;
}

void KQ_ConversationViewController::installSearchBlocks() {
    std::weak_ptr<KQ_ConversationViewController> weak = sharedAs<KQ_ConversationViewController>();
    searchController_->setCellForRowAtIndexPathCompletion(
        [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> std::shared_ptr<ui::TableViewCell> {
            auto me = weak.lock();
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
        ScreenOpeners::ChatOpening opening;
        opening.chatter = found->chatter();
        opening.isGroup = found->isGroup();
        opening.title = opening.chatter;
        me->searchBar()->endEditing(true);
        // This push keeps the bottom bar.
        auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
        if (chat)
            if (auto navigation = me->navigationController()) navigation->pushViewController(chat, true);
    });
}

bool KQ_ConversationViewController::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
    return ListSearch::beginEditing(searchBar);
}

void KQ_ConversationViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    std::weak_ptr<KQ_ConversationViewController> weak = sharedAs<KQ_ConversationViewController>();
    ListSearch::showRealtimeMatches(RealtimeSearchUtil::sourceOf(dataSource_), searchText, ConversationList::chatterKey,
                                    [weak]() -> std::shared_ptr<KQ_SearchDisplayController> {
                                        auto me = weak.lock();
                                        return me ? me->searchController_ : nullptr;
                                    });
}

void KQ_ConversationViewController::searchBarSearchButtonClicked(ui::SearchBar& searchBar) {
    searchBar.resignFirstResponder();
}

void KQ_ConversationViewController::searchBarCancelButtonClicked(ui::SearchBar& searchBar) {
    ListSearch::cancel(searchBar);
}

// --- Group icon ---

ui::LayerAnimation KQ_ConversationViewController::scaleAnimation() {
    ui::LayerAnimation animation;
    animation.keyPath = "transform";
    animation.fromValue = ui::Float{1};
    animation.toValue = ui::Float{0.5};
    animation.duration = 0.1;
    return animation;
}

ui::ImagePtr KQ_ConversationViewController::convertViewToImage(ui::View& view) {
    const ui::Size size = view.bounds().size;
    ui::Painter painter(size);
    if (!painter.isValid()) return nullptr;
    painter.paint(ui::ViewRenderer::renderView(view));
    auto bitmap = painter.bitmap();
    if (!bitmap) return nullptr;
    return ui::Image::fromBitmap(std::move(*bitmap), painter.scale());
}

ui::ImagePtr KQ_ConversationViewController::getGroupIcon(const std::string& groupId, const std::string& imageName) {
    auto client = im::Client::shared();
    if (!client) return ui::Image::named(imageName);
    im::Group group = im::Group::withId(groupId);
    for (const auto& known : client->groups().groupList())
        if (known.groupId == groupId) group = known;
    std::vector<std::string> occupants = group.occupants;
    if (occupants.empty()) {
        bool answered = false;
        client->groups().fetchGroupInfo(groupId, true,
                                        [&](const std::optional<im::Group>& fetched, const im::OptionalError&) {
                                            if (fetched) occupants = fetched->occupants;
                                            answered = true;
                                        });
        platform::RunLoop::main().runUntil([&] { return answered; }, 30);
    }
    if (occupants.empty()) return ui::Image::named(imageName);

    auto canvas = std::make_shared<ui::View>(ui::Rect(20, 100, 280, 280));
    const std::string me = UserUtils::userInfo().useraccount.value_or("");
    std::vector<std::shared_ptr<IconImageTile>> tiles = {
        std::make_shared<IconImageView>(), std::make_shared<IconImageView1>(), std::make_shared<IconImageView2>(),
        std::make_shared<IconImageView3>()};
    const ui::Point centres[] = {{210, 210}, {210, 70}, {70, 70}, {70, 210}};
    for (std::size_t i = 0; i < occupants.size() && i < tiles.size(); ++i) {
        std::string path;
        if (occupants[i] == me) {
            path = UserUtils::userInfo().extend3.value_or("");
        } else if (auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(occupants[i])) {
            path = row->image.value_or("");
        }
        tiles[i]->setImage(UIImageEx::imageWithKey(CityServer::baseAddress() + path, true));
        tiles[i]->setCenter(centres[i]);
        canvas->addSubview(tiles[i]);
    }
    ui::LayerAnimator::add(canvas, scaleAnimation(), "transform");
    return convertViewToImage(*canvas);
}
