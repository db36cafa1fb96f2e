#include "app/chat/conversations/kq_v_message_view_controller.h"

#include "app/account/city_server_reply.h"
#include "app/chat/conversations/chat_list_cell.h"
#include "app/chat/conversations/conversation_list.h"
#include "app/common/model_text.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/contacts/group_members.h"
#include "app/contacts/invitation_manager.h"
#include "app/shell/unread_notices.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/ui/count_badge.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"

namespace im = platform::im;

namespace {

constexpr int kNoticesSection = 0;
constexpr int kEntriesSection = 1;
constexpr int kConversationsSection = 2;
constexpr int kContactsRow = 0;
constexpr int kNewFriendsRow = 1;
constexpr int kGroupsRow = 2;

ui::Size screenSize() { return ui::Screen::main().bounds().size; }

}  // namespace

KQ_VMessageViewController::KQ_VMessageViewController() = default;

KQ_VMessageViewController::~KQ_VMessageViewController() = default;

std::shared_ptr<ui::TableView> KQ_VMessageViewController::tableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screenSize().width, screenSize().height),
                                                     ui::TableViewStyle::Grouped);
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<KQ_VMessageViewController>()));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_VMessageViewController>()));
    }
    return tableView_;
}

void KQ_VMessageViewController::refreshDataSource() {
    ConversationListScreen::refreshDataSource();
    if (refreshHeader_ && refreshHeader_->isRefreshing()) refreshHeader_->endRefreshing();
}

void KQ_VMessageViewController::addRefreshHeader() {
    refreshHeader_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
    std::weak_ptr<KQ_VMessageViewController> weak = sharedAs<KQ_VMessageViewController>();
    refreshHeader_->addAction(
        [weak] {
            if (auto me = weak.lock()) me->refreshDataSource();
        },
        ui::ControlEvents::ValueChanged);
    tableView()->addSubview(refreshHeader_);
}

void KQ_VMessageViewController::getGroupInfo(const std::string& groupId) { refreshGroupMembers(groupId); }

void KQ_VMessageViewController::refreshUnreadMessageCount() {
    std::weak_ptr<KQ_VMessageViewController> weak = sharedAs<KQ_VMessageViewController>();
    requestUnreadNotices(UserUtils::userInfo().userid.value_or(""), weak, [weak](const CityServerReply& reply) {
        auto me = weak.lock();
        if (!me) return;
        const std::string count = reply.text("model.readnum");
        if (ConversationList::usableText(count)) me->setNotiUnreadCount(count);
    });
}

void KQ_VMessageViewController::setNotiUnreadCount(const std::string& count) {
    notiUnreadCount_ = count;
    // The blank notices row carries no such view, so nothing shows.
    auto cell = tableView()->cellForRowAtIndexPath(ui::IndexPath(kNoticesSection, 0));
    if (!cell) return;
    if (auto icon = cell->viewWithTag(kEntryImageTag))
        ui::CountBadge::set(*icon, platform::Value(count).integerValue());
}

// --- Lifecycle ---

void KQ_VMessageViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    view()->setBackgroundColor(kBackgroundColor);
    std::weak_ptr<KQ_VMessageViewController> weak = sharedAs<KQ_VMessageViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
    installMenuButton();
    view()->addSubview(tableView());
    addRefreshHeader();
    registerNotifications();
}

void KQ_VMessageViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
    tableView()->setFrame(ui::Rect(0, 0, screenSize().width, screenSize().height - 64));
    refreshDataSource();
}

// --- Table ---

int KQ_VMessageViewController::numberOfSectionsInTableView(ui::TableView&) { return 3; }

int KQ_VMessageViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    switch (section) {
        case kNoticesSection: return 1;
        case kEntriesSection: return static_cast<int>(titleArray_.size());
        default: return static_cast<int>(dataSource_.size());
    }
}

std::shared_ptr<ui::TableViewCell> KQ_VMessageViewController::entryCell(ui::TableView& tableView, int row) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("section_one_cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "section_one_cell");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto icon = std::make_shared<ui::ImageView>(ui::Rect(15, 12.5, 30, 30));
        icon->setTag(kEntryImageTag);
        cell->contentView()->addSubview(icon);
        auto label = std::make_shared<ui::Label>(ui::Rect(55, 12.5, screenSize().width - 85, 30));
        label->setTag(kEntryTitleTag);
        cell->contentView()->addSubview(label);
    }
    const auto index = static_cast<std::size_t>(row);
    auto icon = cell->contentView()->viewWithTagAs<ui::ImageView>(kEntryImageTag);
    auto label = cell->contentView()->viewWithTagAs<ui::Label>(kEntryTitleTag);
    if (icon && index < imageArray_.size()) icon->setImage(ui::Image::named(imageArray_[index]));
    if (label && index < titleArray_.size()) label->setText(titleArray_[index]);
    if (icon) {
        long long pending = 0;
        if (row == kNewFriendsRow) {
            if (auto client = im::Client::shared())
                if (auto entities = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(
                        client->account().currentUsername()))
                    pending = static_cast<long long>(entities->size());
        }
        ui::CountBadge::set(*icon, pending, ui::CountBadge::Style{ui::Color::red(), false});
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> KQ_VMessageViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section == kNoticesSection) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("notificationCell");
        return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "notificationCell");
    }
    if (indexPath.section == kEntriesSection) return entryCell(tableView, indexPath.row);
    auto cell = std::dynamic_pointer_cast<ChatListCell>(tableView.dequeueReusableCellWithIdentifier("section_two_cell"));
    if (!cell) cell = std::make_shared<ChatListCell>(ui::TableViewCellStyle::Value1, "section_two_cell");
    auto client = im::Client::shared();
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (client && index < dataSource_.size())
        ConversationList::fillRow(*cell, *client, *dataSource_[index], indexPath.row, ConversationList::RowOptions{});
    return cell;
}

ui::Float KQ_VMessageViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    switch (indexPath.section) {
        case kNoticesSection: return 0.1;
        case kEntriesSection: return kEntryRowHeight;
        default: return ChatListCell::tableViewHeightForRowAtIndexPath();
    }
}

ui::Float KQ_VMessageViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    return section == kConversationsSection ? 5 : 0.1;
}

ui::Float KQ_VMessageViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 5; }

bool KQ_VMessageViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.section == kConversationsSection;
}

void KQ_VMessageViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                            const ui::IndexPath& indexPath) {
    if (indexPath.section != kConversationsSection || style != ui::TableViewCellEditingStyle::Delete) return;
    deleteConversationAt(static_cast<std::size_t>(indexPath.row), indexPath);
}

void KQ_VMessageViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == kEntriesSection) {
        openEntry(indexPath.row);
        return;
    }
    if (indexPath.section != kConversationsSection) return;
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= dataSource_.size()) return;
    const auto conversation = dataSource_[index];
    openConversation(*conversation);
}

void KQ_VMessageViewController::openEntry(int row) {
    auto& openers = ScreenOpeners::shared();
    switch (row) {
        case kContactsRow: {
            auto contacts = ScreenOpeners::make(
                openers.contacts, "KQ_ContactsViewController",
                std::weak_ptr<KQ_ContactsViewControllerDelegate>(sharedAs<KQ_VMessageViewController>()));
            if (!contacts) return;
            if (auto client = im::Client::shared())
                client->buddies().fetchBuddyList([](const std::vector<im::Buddy>&, const im::OptionalError&) {});
            push(contacts);
            break;
        }
        case kNewFriendsRow:
            push(ScreenOpeners::make(openers.newFriends, "KQ_ApplyViewController"));
            break;
        case kGroupsRow:
            push(ScreenOpeners::make(openers.groupList, "KQ_GroupListViewController"));
            break;
        default:
            break;
    }
}

// --- Messaging ---

void KQ_VMessageViewController::didReceiveMessage(const std::shared_ptr<im::Message>&) { refreshDataSource(); }

void KQ_VMessageViewController::didReceiveBuddyRequest(const std::string&, const std::string&) {
    refreshDataSource();
}

void KQ_VMessageViewController::didReceiveCommandMessage(const std::shared_ptr<im::Message>& message) {
    if (!message) return;
    const auto ext = message->ext();
    if (ChatCommandApplier::isRecall(ext)) {
        removeConversationForMessage(modelText(ext, "messageId"), modelText(ext, "uuid"), message);
        return;
    }
    commands_.applyServerCommand(*message);
}
