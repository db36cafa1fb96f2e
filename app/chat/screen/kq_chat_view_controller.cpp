/*
 * Sets up a chat screen, draws its rows and takes it down again. Construction binds the
 * conversation and the row formatter, and viewDidLoad then registers for events, creates the
 * serial queue, builds the views and asks for the first messages, in that order. The table
 * callbacks read rows_ directly, so a change to rows_ has to be followed by a table update on the
 * main loop. The formatter is shared with messageQueue_ and is reached through that queue once it
 * exists. Callbacks given to other objects hold the screen weakly and do nothing after it is gone.
 */
#include "app/chat/screen/kq_chat_view_controller.h"

#include <algorithm>

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/chat/model/message_model.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kAvatarPlaceholder = "chatListCellHead.png";

// A stored text that says nothing.
bool isBlank(const std::optional<std::string>& text) {
    // The words "NULL" and "null" count as blank as well, so fillAvatarAndName does not take them
    // for the name of a picture file.
    return !text || text->empty() || *text == "NULL" || *text == "null";
}

void loadAvatar(ui::ImageView& view, const std::optional<std::string>& path) {
    // A stored path names a file below the city server's base; one that would
    // lead off its origin keeps the placeholder.
    auto address = CityServer::fileAddress(path.value_or(""));
    // The call is made even without an address, so that the placeholder is handed to a view which
    // a reused cell may bring along with an earlier picture. The cancel below then drops whatever
    // load this call began.
    view.setImageWithURL(address.value_or(""), ui::Image::named(kAvatarPlaceholder));
    if (!address) view.cancelImageLoad();
}

}  // namespace

// The screen has to be owned by a shared_ptr, because me() hands out shared and weak references to
// it for delegates and callbacks.
std::shared_ptr<KQ_ChatViewController> KQ_ChatViewController::initWithChatter(const std::string& chatter,
                                                                               bool isGroup,
                                                                               ChatScreenOptions options) {
    return std::make_shared<KQ_ChatViewController>(chatter, isGroup, std::move(options));
}

// The order matters: markAllRead needs both options_ and conversation_, so it follows the lookup.
// No view or queue exists yet, and me() is not used here because no shared_ptr owns the screen
// until construction has ended.
KQ_ChatViewController::KQ_ChatViewController(std::string chatter, bool isGroup, ChatScreenOptions options)
    : chatter_(std::move(chatter)), isChatGroup_(isGroup), options_(std::move(options)) {
    client_ = platform::im::Client::shared();
    conversation_ = client_->chat().conversationForChatter(chatter_, isChatGroup_);
    markAllRead();
    formatter_ = std::make_shared<ChatRowFormatter>(
        [client = client_](const std::shared_ptr<platform::im::Message>& message) {
            return MessageModelManager::modelWithMessage(message, *client);
        });
}

// The views are tested for null because a screen that was created but never loaded has none.
// Observers and service delegates were registered under this pointer and are removed by the same
// key.
KQ_ChatViewController::~KQ_ChatViewController() {
    if (tableView_) {
        tableView_->setDelegate({});
        tableView_->setDataSource({});
    }
    if (chatToolBar_) chatToolBar_->setDelegate({});
    if (isPlayingAudio_) client_->device().stopPlayingAudio();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    client_->chat().removeDelegate(this);
    client_->device().removeDelegate(this);
    // The overlay hangs in the window, not in this screen's view, so it would stay over the
    // application if it were not taken out here.
    if (guideOverlay_) guideOverlay_->removeFromSuperview();
}

std::shared_ptr<KQ_ChatViewController> KQ_ChatViewController::me() const {
    return std::static_pointer_cast<KQ_ChatViewController>(self());
}

void KQ_ChatViewController::markAllRead() {
    // The one gate for marking read: callers need not test marksRead or the conversation
    // themselves. Calls tied to the screen being shown test marksReadWhileShown first.
    if (options_.marksRead && conversation_) conversation_->markAllMessagesAsRead();
}

double KQ_ChatViewController::chatTagDate() const {
    double date = 0;
    // Before viewDidLoad there is no queue and so no other user of the formatter, and it can be
    // read directly. Afterwards the read waits its turn behind the jobs already queued; it must
    // not be made from a job on that queue, which would then wait for itself.
    if (!messageQueue_) return formatter_->chatTagDate();
    auto formatter = formatter_;
    messageQueue_->sync([&] { date = formatter->chatTagDate(); });
    return date;
}

// --- set-up ---------------------------------------------------------------------

void KQ_ChatViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    std::weak_ptr<KQ_ChatViewController> weak = me();
    // A supplied registration replaces the screen's own observer, so didBecomeActive is not called
    // from here in that case.
    if (options_.registerBecomeActive) {
        options_.registerBecomeActive(*this);
    } else {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, ui::kApplicationDidBecomeActiveNotification, [weak](const platform::Notification&) {
                if (auto screen = weak.lock()) screen->didBecomeActive();
            });
    }
    view()->setBackgroundColor(ui::Color::rgb(240, 240, 240));

    client_->device().addDelegate(std::weak_ptr<platform::im::DeviceDelegate>(me()));
    // Removing first leaves one registration with the chat service even if this screen was already
    // on its list; a second one would deliver events such as an arriving message twice.
    client_->chat().removeDelegate(this);
    client_->chat().addDelegate(std::weak_ptr<platform::im::ChatDelegate>(me()));
    registerObservers();

    // The queue must exist before loadMoreMessages at the end of this method, since loading and
    // formatting run on it.
    messageQueue_ = platform::DispatchQueue::serial("cn.vimbo.chat.messageQueue");
    // Set here so that the first viewWillAppear, which comes after loading, scrolls to the newest
    // message.
    isScrollToBottom_ = true;

    UINavigationItemEx::setBackButtonOn(*this, me(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    setUpViews();
    setupBarButtonItem();
    // The flag is read only at this point, so setIsFromCSGJ has to be called before the view
    // loads.
    if (isFromCSGJ_) showGuideOverlay();
    loadMoreMessages();
}

// Every observer is registered under this pointer, which lets the destructor drop them all with a
// single removeObserver call. An observer added under another key would outlive the screen.
void KQ_ChatViewController::registerObservers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<KQ_ChatViewController> weak = me();
    center.addObserver(this, "RemoveAllMessages", [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->removeAllMessagesNotification(n.object.stringValue());
    });
    center.addObserver(this, "ExitGroup", [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->exitGroup();
    });
    center.addObserver(this, "insertCallMessage", [weak](const platform::Notification& n) {
        // The payload must be a string holding a message id; a notification with any other object
        // is ignored.
        if (auto screen = weak.lock(); screen && n.object.isString()) screen->insertCallMessage(n.object.stringValue());
    });
    center.addObserver(this, "applicationDidEnterBackground", [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->applicationDidEnterBackground();
    });
}

void KQ_ChatViewController::setUpViews() {
    auto root = view();
    const ui::Rect bounds = root->bounds();
    const ui::Float barHeight = MessageToolBar::defaultHeight();
    // Bar and list share this lower edge. With a view 600 high, a raise of 50 and a bar of 46,
    // bottom is 550, the bar starts at 504 and the list fills 0 to 504.
    const ui::Float bottom = bounds.size.height - options_.layoutRaise;

    chatToolBar_ = MessageToolBar::create(ui::Rect(0, bottom - barHeight, bounds.size.width, barHeight),
                                          isChatGroup_ ? ChatBarMoreView::Type::Group : ChatBarMoreView::Type::Single);
    chatToolBar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleRightMargin |
                                      ui::AutoresizingMask::FlexibleTopMargin);

    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.size.width, bottom - barHeight),
                                                 ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    tableView_->setBackgroundColor(ui::Color::rgb(248, 248, 248));
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me()));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me()));
    root->addSubview(tableView_);

    slimeView_ = std::make_shared<ui::RefreshControl>(ui::RefreshControlPosition::Top);
    std::weak_ptr<KQ_ChatViewController> weak = me();
    slimeView_->addAction(
        [weak](ui::Control& control) {
            auto screen = weak.lock();
            if (!screen) return;
            // A pull-down replaces every row, so it starts from a fresh time row.
            screen->loadMoreMessages();
            if (auto refresh = dynamic_cast<ui::RefreshControl*>(&control)) refresh->endRefreshing();
        },
        ui::ControlEvents::ValueChanged);
    tableView_->addSubview(slimeView_);

    // Added after the list, so the bar lies in front of it wherever the two overlap.
    root->addSubview(chatToolBar_);
    chatToolBar_->setDelegate(std::weak_ptr<MessageToolBarDelegate>(me()));
    chatToolBar_->moreView()->setDelegate(std::weak_ptr<ChatBarMoreViewDelegate>(me()));

    // A tap on the list ends editing in the tool bar.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
        if (auto screen = weak.lock()) screen->chatToolBar_->endEditing(true);
    });
    // Touches still reach the cells under the finger; by default a recognised tap would cancel
    // them in the view, and the cells' own controls could miss them.
    tap->setCancelsTouchesInView(false);
    tableView_->addGestureRecognizer(tap);

    if (options_.longPressOnRow) {
        auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
            // A long press reports several states. Acting on Began alone opens the menu once,
            // while the finger is still down, and not again on moving or lifting it.
            if (recognizer.state() != ui::GestureRecognizerState::Began) return;
            auto screen = weak.lock();
            // The point is taken in the list's own coordinates, which include the scroll offset,
            // so it can be matched to a row even when the list is scrolled.
            if (screen && screen->tableView_)
                screen->handleLongPressAtPoint(recognizer.locationInView(screen->tableView_.get()));
        });
        press->setMinimumPressDuration(0.5);
        tableView_->addGestureRecognizer(press);
    }
}

void KQ_ChatViewController::showGuideOverlay() {
    auto window = ui::Application::shared().keyWindow();
    // With no key window there is nothing to cover, and the guide is skipped without being tried
    // again later.
    if (!window) return;
    const ui::Rect bounds = window->bounds();
    guideOverlay_ = std::make_shared<ui::View>(bounds);
    guideOverlay_->setBackgroundColor(ui::Color::withWhite(0, 0.5));
    auto picture = std::make_shared<ui::ImageView>(bounds);
    picture->setImage(ui::Image::named("CSGJVM.png"));
    picture->setUserInteractionEnabled(true);
    picture->setAccessibilityLabel("CSGJVM");
    // The overlay owns the picture, which owns the recogniser and its closure. A strong reference
    // here would close that circle and keep all of them alive.
    std::weak_ptr<ui::View> overlay = guideOverlay_;
    picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([overlay](ui::GestureRecognizer& r) {
        if (r.state() != ui::GestureRecognizerState::Ended) return;
        if (auto view = overlay.lock()) view->removeFromSuperview();
    }));
    guideOverlay_->addSubview(picture);
    window->addSubview(guideOverlay_);
}

// --- appearing ----------------------------------------------------------------------

void KQ_ChatViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (options_.marksReadWhileShown) markAllRead();
    platform::UserDefaults::standard().setBool("isShowPicker", false);
    // The flag works for one appearance: false keeps the reading position this time and is then
    // set back to true. Code that wants to return to the same place must clear it before each
    // departure.
    if (isScrollToBottom_)
        scrollViewToBottom(false);
    else
        isScrollToBottom_ = true;
    if (isChatGroup_) reloadData();
}

void KQ_ChatViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // Unlike the call in viewWillAppear, this one does not depend on marksReadWhileShown. It also
    // runs when another screen covers this one, not only when the chat is closed.
    markAllRead();
    client_->device().disableProximitySensor();
}

void KQ_ChatViewController::scrollViewToBottom(bool animated) {
    if (!tableView_) return;
    const ui::Float content = tableView_->contentSize().height;
    const ui::Float height = tableView_->bounds().size.height;
    // Content of 1000 in a list of 600 gives an offset of 400. Content of 300 is left alone,
    // because the offset would be -300 and push the rows down from the top.
    if (content > height) tableView_->setContentOffset(ui::Point(0, content - height), animated);
}

void KQ_ChatViewController::didChangeFrameToHeight(ui::Float toHeight) {
    if (!tableView_) return;
    ui::Rect frame = tableView_->frame();
    frame.origin.y = 0;
    frame.size.height = view()->bounds().size.height - toHeight;
    tableView_->setFrame(frame);
    // The new frame must be in place first, as the scroll reads the list's height: for content of
    // 1000, a list cut from 550 to 300 moves its offset from 450 to 700.
    scrollViewToBottom(false);
}

// --- leaving and clearing ----------------------------------------------------------------

void KQ_ChatViewController::back() {
    // A conversation without any message is removed, so opening a chat and writing nothing leaves
    // no empty entry. This comes before options_.back, so a custom back action gets the same
    // clean-up.
    if (conversation_ && !conversation_->latestMessage())
        client_->chat().removeConversation(chatter_, false, true);
    if (options_.back) {
        options_.back(*this);
        return;
    }
    auto navigation = navigationController();
    if (!navigation) return KQ_BaseViewController::back();
    for (const auto& screen : navigation->viewControllers()) {
        // The message home is recognised by its class name, so renaming that class would send the
        // button to the plain one-step pop below.
        if (screen->className() == "KQ_VMessageViewController") {
            navigation->popToViewController(screen, true);
            return;
        }
    }
    navigation->popViewController(true);
}

void KQ_ChatViewController::popBackToThisAndLeave(bool animated) {
    auto navigation = navigationController();
    if (!navigation) return;
    // Leaving a group reaches a chat twice (the service's event and
    // "ExitGroup"): once it left the stack, it pops nobody else's screen.
    const auto& stack = navigation->viewControllers();
    if (std::find(stack.begin(), stack.end(), me()) == stack.end()) return;
    // The first pop clears whatever was pushed above the chat, the second removes the chat itself:
    // home, chat, details becomes home, chat and then home. Only the second is animated, so the
    // user sees one movement.
    navigation->popToViewController(me(), false);
    navigation->popViewController(animated);
}

void KQ_ChatViewController::exitGroup() { popBackToThisAndLeave(true); }

void KQ_ChatViewController::removeAllMessages() {
    if (conversation_) conversation_->removeAllMessages();
    messages_.clear();
    auto formatter = formatter_;
    // The reset goes through the queue so that it does not run in the middle of a formatting job.
    // Without it, a message 30 seconds after the last time row would enter the emptied list with
    // no time row above it.
    if (messageQueue_)
        messageQueue_->sync([formatter] { formatter->clearChatTagDate(); });
    else
        formatter->clearChatTagDate();
    // The table asks rows_ for its row count and contents, so the reload must follow at once;
    // otherwise it would still count rows that no longer exist.
    rows_.clear();
    if (tableView_) tableView_->reloadData();
}

void KQ_ChatViewController::clearMessages() {
    if (rows_.empty()) {
        HUDCategory::showHint(*this, platform::localizedString("message.noMessage"));
        return;
    }
    std::weak_ptr<KQ_ChatViewController> weak = me();
    auto alert = ui::AlertView::create(platform::localizedString("prompt"), platform::localizedString("sureToDelete"),
                                       {}, platform::localizedString("cancel"), {platform::localizedString("ok")});
    alert->setClickHandler([weak](ui::AlertView&, int index) {
        // Index 1 is the ok button, which follows cancel; any other index leaves the messages in
        // place. The screen may be closed while the question is open, hence the weak reference.
        if (index != 1) return;
        if (auto screen = weak.lock()) screen->removeAllMessages();
    });
    alert->show();
}

void KQ_ChatViewController::removeAllMessagesNotification(const std::string& groupId) {
    // The notification reaches every open chat screen, so a group chat acts only on its own id and
    // a one-to-one chat ignores it. The messages go without a question here, unlike in
    // clearMessages.
    if (!isChatGroup_ || groupId != chatter_) return;
    if (rows_.empty()) {
        HUDCategory::showHint(*this, platform::localizedString("message.noMessage"));
        return;
    }
    removeAllMessages();
    HUDCategory::showHint(*this, platform::localizedString("message.noMessage"));
}

void KQ_ChatViewController::insertCallMessage(const std::string& messageId) {
    if (!conversation_ || messageId.empty()) return;
    // The call message must already be in the conversation's store, because only its id is passed.
    // An id that is not found adds nothing.
    if (auto message = conversation_->loadMessage(messageId)) addMessage(message);
}

void KQ_ChatViewController::applicationDidEnterBackground() {
    // The bar may be missing, since the observers are registered before setUpViews creates it.
    // Marking read here does not depend on marksReadWhileShown.
    if (chatToolBar_) chatToolBar_->cancelTouchRecord();
    markAllRead();
}

void KQ_ChatViewController::didBecomeActive() { reloadData(); }

// --- table --------------------------------------------------------------------------------

int KQ_ChatViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_ChatViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.row);
    // An index past the end gets an empty time cell instead of a read outside rows_. The height
    // method answers the same case with the time row's height, so the two agree.
    if (index >= rows_.size()) return std::make_shared<ChatTimeCell>();
    const ChatRow& row = rows_[index];
    if (row.isTime()) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(ChatTimeCell::kIdentifier);
        if (!cell) cell = std::make_shared<ChatTimeCell>();
        cell->textLabel()->setText(*row.time);
        return cell;
    }
    // A message row has a model, since formatMessage adds one only when the factory returned it;
    // that is why it is dereferenced without a test. Code that adds rows by another path must keep
    // to this.
    const std::string identifier = MessageCell::cellIdentifierForMessageModel(*row.model);
    auto cell = std::dynamic_pointer_cast<MessageCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = MessageCell::create(identifier);
    // A dequeued cell may have served another message, so the delegate, model, avatar and name are
    // set on every use. The avatar and name come last and so replace any that setMessageModel put
    // there.
    cell->setDelegate(std::weak_ptr<MessageCellDelegate>(me()));
    cell->setMessageModel(row.model);
    fillAvatarAndName(*cell, *row.model);
    return cell;
}

ui::Float KQ_ChatViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.row);
    // The tests mirror those of the cell method; a row treated as a time row in one and a message
    // row in the other would be drawn at the wrong height.
    if (index >= rows_.size() || rows_[index].isTime()) return kTimeRowHeight;
    return MessageCell::heightForMessageModel(*rows_[index].model, tableView.bounds().size.width);
}

// Chooses a source in order: the supplied avatarSource alone, then the user's own record for their
// own messages, then the contact database.
void KQ_ChatViewController::fillAvatarAndName(MessageCell& cell, const MessageModel& model) {
    if (options_.avatarSource) {
        options_.avatarSource(cell, model);
        return;
    }
    const UserInfo user = UserUtils::userInfo();
    if (model.username == user.useraccount.value_or("")) {
        loadAvatar(*cell.headImageView(), user.extend3);
        cell.nameLabel()->setText(user.username.value_or(""));
        return;
    }
    auto& database = ChatDBManager::getChatDBManager();
    // In a group the lookup also takes the group's id, so the member row of this group is used and
    // not the plain contact row.
    auto row = isChatGroup_ ? database.getChatModelByUserAccount(model.username, chatter_)
                            : database.getChatModelByUserAccount(model.username);
    if (!row) {
        // The name is cleared because a reused cell could otherwise show the sender of the row it
        // held before.
        cell.nameLabel()->setText("");
        return;
    }
    if (!isBlank(row->image)) loadAvatar(*cell.headImageView(), row->image);
    // A remark wins over the user name: "Bob" with "user7" shows "Bob", an empty or absent remark
    // shows "user7", and with neither the label is empty.
    cell.nameLabel()->setText(row->remark && !row->remark->empty() ? *row->remark : row->username.value_or(""));
}
