/*
 * Keeps a table of conversations in step with the messaging client and opens screens from it.
 * Delegate calls for unread counts, group lists and offline messages end in refreshDataSource(),
 * which rebuilds dataSource_ and reloads the table. The menu leads to the group list, to adding a
 * friend or to the scanner, whose result opens a contact card. Chats open through
 * ConversationList's openings and the shared opener table. Delegate calls arrive only between
 * registerNotifications() and unregisterNotifications(), and the destructor calls the latter.
 */
#include "app/chat/conversations/conversation_list_screen.h"

#include "app/chat/conversations/conversation_list.h"
#include "app/common/kq_qr_view_controller.h"
#include "app/common/navigation_item_ex.h"
#include "app/contacts/chat_commands.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf16.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pop_menu.h"

namespace im = platform::im;

namespace {

// Counted in UTF-16 units, not in bytes.
constexpr std::size_t kScannedAccountLength = 8;

}  // namespace

ConversationListScreen::~ConversationListScreen() { unregisterNotifications(); }

std::vector<std::shared_ptr<im::Conversation>> ConversationListScreen::loadDataSource() const {
    auto client = im::Client::shared();
    // Without a client the list is empty, so a refresh clears the table.
    if (!client) return {};
    return ConversationList::loadDataSource(*client);
}

void ConversationListScreen::refreshDataSource() {
    dataSource_ = loadDataSource();
    tableView()->reloadData();
}

void ConversationListScreen::removeConversationForMessage(const std::string& messageId, const std::string& uuid,
                                                          const std::shared_ptr<im::Message>& command) {
    // The recall works on the conversations held now, so it has to come before the refresh
    // replaces them. Without a command only the refresh happens.
    if (command) ChatCommandApplier::recall(*command, messageId, uuid, dataSource_);
    refreshDataSource();
}

// --- Menu and scan ---

void ConversationListScreen::installMenuButton() {
    // A weak pointer, because the button belongs to this screen and its handler would otherwise
    // keep the screen alive.
    std::weak_ptr<ConversationListScreen> weak = sharedAs<ConversationListScreen>();
    UINavigationItemEx::setRightButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->showMenu();
    }, ui::Image::named("add.png"));
}

void ConversationListScreen::showMenu() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto host = navigation->view();
    // Fallback anchor near the top right corner: x is 270 in a view 320 wide.
    ui::Rect anchor(host->bounds().size.width - 50, 20, 40, 44);
    if (auto item = navigationItem()->rightBarButtonItem(); item && item->customView()) {
        const auto& button = item->customView();
        // Converting between views is meaningful only within one window; a button that is not on
        // screen leaves the fallback anchor in place.
        if (button->window() && button->window() == host->window())
            anchor = button->convertRectToView(button->bounds(), host.get());
    }
    // Applies to both anchors, so the fallback's y goes from 20 to 40.
    anchor.origin.y += 20;
    std::weak_ptr<ConversationListScreen> weak = sharedAs<ConversationListScreen>();
    // One handler serves all three items and passes on the title, which pushMenuItem() uses to
    // tell them apart.
    auto choose = [weak](const ui::PopMenu::Item& item) {
        if (auto me = weak.lock()) me->pushMenuItem(item.title);
    };
    ui::PopMenu::showMenuInView(*host, anchor,
                                {{kMenuGroupChat, ui::Image::named("iocn_chat"), choose},
                                 {kMenuAddFriend, ui::Image::named("add-user"), choose},
                                 {kMenuScan, ui::Image::named("ico_saoyisao"), choose}});
}

void ConversationListScreen::pushMenuItem(const std::string& title) {
    platform::logDebug(platform::formatWithObjects("menu item %@", {title}));
    auto& openers = ScreenOpeners::shared();
    if (title == kMenuGroupChat) {
        if (auto list = ScreenOpeners::make(openers.groupList, "KQ_GroupListViewController")) push(list);
    } else if (title == kMenuAddFriend) {
        if (auto add = ScreenOpeners::make(openers.addFriend, "KQ_AddFriendViewController")) push(add);
    } else {
        showQRViewController();
    }
}

void ConversationListScreen::showQRViewController() {
    // The scanner's callback may come after this screen is gone; the weak pointer then makes it do
    // nothing.
    auto scanner = std::make_shared<KQ_QRViewController>();
    std::weak_ptr<ConversationListScreen> weak = sharedAs<ConversationListScreen>();
    scanner->setQRUrlBlock([weak](const std::optional<std::string>& text) {
        platform::logDebug(platform::formatWithObjects("this is value %@", {text.value_or("(null)")}));
        if (auto me = weak.lock()) me->showInfo(text);
    });
    // Pushed directly and not through push(), so the bottom bar setting of the scanner is left as
    // it is.
    if (auto navigation = navigationController()) navigation->pushViewController(scanner, true);
}

std::optional<std::string> ConversationListScreen::scannedAccount(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto parts = platform::split(text, "id=");
    // The text after the first "id=" must be exactly 8 units long. "user?id=12345678" gives
    // "12345678", while "user?id=12345678&x=1" leaves 12 units and is refused, as is a text
    // without "id=".
    if (parts.size() < 2 || platform::utf16Length(parts[1]) != kScannedAccountLength) return std::nullopt;
    return parts[1];
}

// Text that holds no account is dropped without a message to the user.
void ConversationListScreen::showInfo(const std::optional<std::string>& text) {
    if (!text) return;
    const auto account = scannedAccount(*text);
    if (!account) return;
    auto card = ScreenOpeners::make(ScreenOpeners::shared().contactCard, "KQ_ChatInfoViewController", *account, false);
    if (!card) return;
    // The opener returns a general screen, so the delegate is set only when it really is this card
    // type. It is passed weakly, so the card does not keep the list alive.
    if (auto info = std::dynamic_pointer_cast<KQ_ChatInfoViewController>(card))
        info->setDelegate(std::weak_ptr<KQ_ChatInfoViewControllerDelegate>(sharedAs<ConversationListScreen>()));
    push(card);
}

// --- Opening chats ---

void ConversationListScreen::push(const std::shared_ptr<ui::ViewController>& screen) {
    // Openers may return null, which callers such as openChat() pass straight on.
    if (!screen) return;
    // Must be set before the push, since the navigation controller looks at it when the screen
    // goes in.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void ConversationListScreen::openChat(const ScreenOpeners::ChatOpening& opening) {
    push(ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening));
}

void ConversationListScreen::openConversation(const im::Conversation& conversation) {
    // The opening needs the client's group list, so without a client the tap does nothing.
    auto client = im::Client::shared();
    if (!client) return;
    openChat(ConversationList::openingFor(*client, conversation));
}

void ConversationListScreen::pushChat(const std::string& account) {
    openChat(ConversationList::openingForPerson(account));
}

void ConversationListScreen::pushChat(const std::string& chatter, bool isGroup) {
    openChat(ConversationList::openingForChatter(chatter, isGroup));
}

// --- Deleting ---

void ConversationListScreen::deleteConversationAt(std::size_t index, const ui::IndexPath& row) {
    if (index >= dataSource_.size()) return;
    // A copy of the shared pointer, which keeps the conversation alive after the erase for the
    // removal below.
    const auto conversation = dataSource_[index];
    dataSource_.erase(dataSource_.begin() + static_cast<std::ptrdiff_t>(index));
    // The table checks its row count against the data source when rows are deleted, so the entry
    // has to leave dataSource_ first. `index` picks the entry and `row` the table row; the caller
    // must pass a matching pair.
    tableView()->deleteRows({row}, ui::TableViewRowAnimation::Fade);
    if (auto client = im::Client::shared()) client->chat().removeConversation(conversation->chatter(), false, true);
}

// --- Disconnection banner ---

std::shared_ptr<ui::View> ConversationListScreen::networkStateView() {
    // Built on first use and then reused, so its width is the table's width at that moment.
    if (!networkStateView_) {
        const ui::Float width = tableView()->bounds().size.width;
        networkStateView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, kBannerHeight));
        networkStateView_->setBackgroundColor(kBannerColor);
        auto mark = std::make_shared<ui::ImageView>(ui::Rect(10, 12, 20, 20));
        mark->setImage(ui::Image::named("messageSendFail"));
        networkStateView_->addSubview(mark);
        // The label starts right of the mark and ends 10 points before the edge: in a width of 320
        // it runs from 35 to 310.
        auto label = std::make_shared<ui::Label>(ui::Rect(35, 0, width - 45, kBannerHeight));
        label->setFont(ui::Font::systemFont(15));
        label->setTextColor(ui::Color::gray());
        label->setBackgroundColor(ui::Color::clear());
        label->setText(platform::localizedString("network.disconnection"));
        networkStateView_->addSubview(label);
    }
    return networkStateView_;
}

void ConversationListScreen::isConnect(bool connected) {
    // A null header removes the banner.
    tableView()->setTableHeaderView(connected ? nullptr : networkStateView());
}

void ConversationListScreen::networkChanged(int connectionState) {
    // Only the value 1 shows the banner; every other state removes it.
    tableView()->setTableHeaderView(connectionState == 1 ? networkStateView() : nullptr);
}

// --- Messaging ---

void ConversationListScreen::registerNotifications() {
    // Drops an earlier registration first, so calling this twice does not leave the screen
    // registered with a former client.
    unregisterNotifications();
    auto client = im::Client::shared();
    if (!client) return;
    client->chat().addDelegate(std::weak_ptr<im::ChatDelegate>(sharedAs<ConversationListScreen>()));
    // Remembered so that removal reaches the client that was registered with, even if the shared
    // one has changed. Held weakly, so the screen does not prolong its life.
    registeredClient_ = client;
}

void ConversationListScreen::unregisterNotifications() {
    auto client = registeredClient_.lock();
    registeredClient_.reset();
    // Takes the plain pointer because this also runs from the destructor, where a shared pointer
    // to this object can no longer be made. A second call finds no client and does nothing.
    if (client) client->chat().removeDelegate(this);
}

void ConversationListScreen::didUnreadMessagesCountChanged() { refreshDataSource(); }

// Both arguments are ignored: the list is read again from the client, even when an error is
// reported.
void ConversationListScreen::didUpdateGroupList(const std::vector<im::Group>&, const im::OptionalError&) {
    refreshDataSource();
}

void ConversationListScreen::willReceiveOfflineMessages() {
    platform::logInfo(platform::localizedString("message.beginReceiveOffine"));
}

void ConversationListScreen::didReceiveOfflineMessages(const std::vector<std::shared_ptr<im::Message>>&) {
    refreshDataSource();
}

// Refreshes once more at the end, so the list reflects the client's state after the whole batch.
void ConversationListScreen::didFinishReceivingOfflineMessages(const std::vector<std::shared_ptr<im::Message>>&) {
    platform::logInfo(platform::localizedString("message.endReceiveOffine"));
    refreshDataSource();
}
