/*
 * Shows one person's card, fed from three sources: the profile fetched from the city server, the
 * local contact row for the title, and the messaging service's buddy list for the choice of
 * buttons. Loading the view starts the profile request and lays out the screen; the reply then
 * fills the labels and reloads the table, which builds its footer from the friend state and phone
 * number of that moment. A tap on the main button opens a chat or starts a friend request, which
 * runs through an alert asking for a message before it is sent.
 */
#include "app/contacts/card/kq_chat_info_view_controller.h"

#include <utility>

#include "app/account/city_server.h"
#include "app/common/model_text.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/sl_custom_button.h"
#include "app/common/user_utils.h"
#include "app/contacts/card/user_profile_request.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/dial_number.h"
#include "app/contacts/settings/kq_info_setting_view_controller.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/text/text_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace {

constexpr const char* kPlaceholderAvatar = "chatListCellHead.png";
constexpr ui::Color kBandColor = ui::Color::rgb(71, 202, 187);
constexpr ui::Color kTableColor = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kNameColor = ui::Color::rgb(153, 153, 153);
constexpr ui::Color kValueColor = ui::Color::rgb(73, 73, 73);
constexpr ui::Color kSendColor = ui::Color::rgb(71, 201, 77);
constexpr ui::Color kSendPressedColor = ui::Color::rgb(57, 179, 62);
// The tags let a reused cell's two labels be found again, so they must differ from each other.
constexpr int kNameTag = 101;
constexpr int kValueTag = 102;

// A profile text as shown: "NULL" and "null" count as empty too.
std::string shown(const std::optional<std::string>& text) {
    if (!text || *text == "NULL" || *text == "null") return {};
    return *text;
}

std::string localized(std::string_view key) { return platform::localizedString(key); }

std::string ownMessagingAccount() { return platform::im::Client::shared()->account().currentUsername(); }

}  // namespace

KQ_ChatInfoViewController::KQ_ChatInfoViewController() = default;
KQ_ChatInfoViewController::~KQ_ChatInfoViewController() = default;

// A row whose account is missing or empty counts as no row, so callers fall back to the profile's
// name.
std::optional<ChatModel> KQ_ChatInfoViewController::localRow() const {
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(username_);
    if (!row || row->user_account.value_or("").empty()) return std::nullopt;
    return row;
}

// The remark wins over the username; with neither, the result is empty text.
std::string KQ_ChatInfoViewController::displayName(const ChatModel& row) {
    const std::string remark = row.remark.value_or("");
    return remark.empty() ? row.username.value_or("") : remark;
}

// Made on first use, here and in the two getters below, so the profile reply and the layout can
// come in either order and still work on the same view object.
std::shared_ptr<ui::Label> KQ_ChatInfoViewController::vhao() {
    if (!vhao_) vhao_ = std::make_shared<ui::Label>();
    return vhao_;
}

std::shared_ptr<ui::Label> KQ_ChatInfoViewController::nickName() {
    if (!nickName_) nickName_ = std::make_shared<ui::Label>();
    return nickName_;
}

std::shared_ptr<ui::ImageView> KQ_ChatInfoViewController::iconImage() {
    if (!iconImage_) iconImage_ = std::make_shared<ui::ImageView>();
    return iconImage_;
}

// Being listed is not enough: an entry marked NotFollowed is no friend. The test reads just the
// list in memory, so it answers false for everybody while that list is empty.
bool KQ_ChatInfoViewController::didBuddyExist(const std::string& account) {
    for (const auto& buddy : platform::im::Client::shared()->buddies().buddyList())
        if (buddy.username == account && buddy.followState != platform::im::FollowState::NotFollowed) return true;
    return false;
}

// Looks for the entries didBuddyExist turns down, and of those accepts the ones still waiting for
// approval.
bool KQ_ChatInfoViewController::hasSendBuddyRequest(const std::string& account) {
    for (const auto& buddy : platform::im::Client::shared()->buddies().buddyList())
        if (buddy.username == account && buddy.followState == platform::im::FollowState::NotFollowed &&
            buddy.isPendingApproval)
            return true;
    return false;
}

// The request starts before the views are laid out. That order works because refreshUi creates
// labels on demand and reloads the table only if it exists.
void KQ_ChatInfoViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    getUserInfo();
    initView();
}

void KQ_ChatInfoViewController::initView() {
    auto me = sharedAs<KQ_ChatInfoViewController>();
    // The handlers hold the card weakly and lock it when they run, so a button does not keep a
    // closed card alive and a late tap does nothing.
    std::weak_ptr<KQ_ChatInfoViewController> weak = me;
    auto row = localRow();
    setTitle(row ? displayName(*row) : std::string());
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto card = weak.lock()) card->back();
    });
    // A card opened to add somebody gets no settings button.
    if (!fromAdd_)
        UINavigationItemEx::setRightButtonOn(*this, me, [weak] {
            if (auto card = weak.lock()) card->showInfoSetting();
        }, ui::Image::named("more"));

    const ui::Float width = view()->bounds().width();
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
    band->setBackgroundColor(kBandColor);
    // Both lines span the full width, so centred text sits in the middle of the band whatever its
    // length.
    auto styleLine = [&](const std::shared_ptr<ui::Label>& label, ui::Float y) {
        label->setFrame(ui::Rect(0, y, width, 20));
        label->setTextColor(ui::Color::white());
        label->setFont(ui::Font::systemFont(14));
        label->setTextAlignment(ui::TextAlignment::Center);
        band->addSubview(label);
    };
    styleLine(vhao(), 5);
    styleLine(nickName(), 25);
    view()->addSubview(band);

    // An existing table is kept, together with its delegate and data source, and is merely added
    // to the view again.
    if (!tableview_) {
        tableview_ = std::make_shared<ui::TableView>(
            ui::Rect(0, kHeaderHeight, width, ui::Screen::main().bounds().height() - 64), ui::TableViewStyle::Plain);
        tableview_->setBackgroundColor(kTableColor);
        // The content has a fixed height: a header of 40, three rows of 40 and a footer of 150
        // make 310.
        tableview_->setScrollEnabled(false);
        tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    }
    view()->addSubview(tableview_);

    auto icon = iconImage();
    // The avatar is centred: with a width of 320 its left edge is at 120. It runs from 60 to 140,
    // so its upper half lies on the band, which ends at 100, and its lower half on the blank table
    // header. It is added after the table so that it is drawn on top.
    icon->setFrame(ui::Rect(width / 2 - 40, 60, 80, 80));
    icon->layer().setBorderColor(ui::Color::white());
    icon->layer().setBorderWidth(2);
    // The radius is half of the 80 side, which makes a circle; clipping below cuts the picture
    // itself to that shape.
    icon->layer().setCornerRadius(40);
    icon->setClipsToBounds(true);
    view()->addSubview(icon);

    auto client = platform::im::Client::shared();
    // The friend tests read the list in memory, so an empty one is requested from the service
    // here.
    if (client->buddies().buddyList().empty()) client->buddies().fetchBuddyList({});
}

// The title is read again at each appearance, since the local row may have changed while another
// screen was on top. Without a row it falls back to the nickname kept by refreshUi, or to empty
// text before a profile came.
void KQ_ChatInfoViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (!tableview_) return;
    auto row = localRow();
    setTitle(row ? displayName(*row) : titlename_.value_or(""));
}

void KQ_ChatInfoViewController::getUserInfo() {
    std::weak_ptr<KQ_ChatInfoViewController> weak = sharedAs<KQ_ChatInfoViewController>();
    // There are three outcomes: no reply leaves the card as it is, a refusal just sets the
    // placeholder avatar, and a profile is stored and shown. The card may be gone by then, hence
    // the lock.
    requestUserProfile(username_, [weak](std::optional<UserProfileReply> reply) {
        auto card = weak.lock();
        if (!card || !reply) return;
        if (reply->failed) {
            card->iconImage()->setImage(ui::Image::named(kPlaceholderAvatar));
            return;
        }
        // The profile has to be stored first, because refreshUi reads userinfo_ without testing
        // it.
        card->userinfo_ = std::move(reply->profile);
        card->refreshUi();
    });
}

// Precondition: userinfo_ holds a profile.
void KQ_ChatInfoViewController::refreshUi() {
    const UserInfo& info = *userinfo_;
    if (auto row = localRow()) {
        setTitle(displayName(*row));
    } else {
        // The nickname is kept as well as shown, because viewWillAppear sets the title again and
        // needs it when there is no local row.
        titlename_ = info.username.value_or("");
        setTitle(*titlename_);
    }
    vhao()->setText(platform::formatWithObjects("Vimbo号: %@", {info.useraccount.value_or("")}));
    nickName()->setText(platform::formatWithObjects("昵称: %@", {info.username.value_or("")}));
    auto placeholder = ui::Image::named(kPlaceholderAvatar);
    const std::string avatar = info.extend3.value_or("");
    // An empty avatar field and one that yields no address end alike, with the placeholder
    // picture.
    auto address = avatar.empty() ? std::nullopt : CityServer::fileAddress(avatar);
    if (address)
        iconImage()->setImageWithURL(*address, placeholder);
    else
        iconImage()->setImage(placeholder);
    // The reload covers the footer as well as the rows: whether the call button appears depends on
    // the phone number in the profile.
    if (tableview_) tableview_->reloadData();
}

// --- Table ---

int KQ_ChatInfoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 3; }

ui::Float KQ_ChatInfoViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_ChatInfoViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 40; }

ui::Float KQ_ChatInfoViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return kFooterHeight; }

std::shared_ptr<ui::View> KQ_ChatInfoViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    // The header stays blank on purpose of layout: its height of 40 leaves room for the lower half
    // of the avatar.
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 40));
    header->setBackgroundColor(ui::Color::white());
    return header;
}

std::shared_ptr<ui::View> KQ_ChatInfoViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    return buildFooter();
}

std::shared_ptr<ui::TableViewCell> KQ_ChatInfoViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A new cell gets its labels and styling once; the texts are set further down for new and
    // reused cells alike, so a reused cell cannot keep an old value.
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell1");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        auto name = std::make_shared<ui::Label>(ui::Rect(10, 5, 80, 20));
        name->setTag(kNameTag);
        name->setFont(ui::Font::systemFont(14));
        name->setTextColor(kNameColor);
        cell->contentView()->addSubview(name);
        const ui::Float cellWidth = tableView.bounds().width();
        // The value takes what the name column leaves, less a margin of 10: in a table 320 wide
        // that is 320 - 90 - 10 = 220.
        auto value = std::make_shared<ui::Label>(ui::Rect(90, 5, cellWidth - 90 - 10, 20));
        value->setTag(kValueTag);
        value->setFont(ui::Font::systemFont(14));
        value->setTextColor(kValueColor);
        value->setNumberOfLines(1);
        cell->contentView()->addSubview(value);
    }
    // The order of these names must match the choice of field below: row 0 is the signature, row 1
    // the address, row 2 the e-mail.
    static constexpr const char* kNames[] = {"个人签名", "地址", "邮箱"};
    // Stays empty until the profile came, so the rows show their names with nothing beside them.
    std::string value;
    if (userinfo_) {
        const UserInfo& info = *userinfo_;
        value = shown(indexPath.row == 0 ? info.usersign : indexPath.row == 1 ? info.useraddr : info.email);
    }
    // The remainder keeps the index inside the three names.
    if (auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag)))
        name->setText(kNames[indexPath.row % 3]);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kValueTag)))
        label->setText(value);
    return cell;
}

// Builds the footer afresh from the present friend state and profile, and replaces the button
// pointers that the accessors return.
std::shared_ptr<ui::View> KQ_ChatInfoViewController::buildFooter() {
    const ui::Float width = view()->bounds().width();
    auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, kFooterHeight));
    std::weak_ptr<KQ_ChatInfoViewController> weak = sharedAs<KQ_ChatInfoViewController>();
    auto me = weak.lock();
    // Taken once and captured by the handler, so the button does what its title says even if the
    // buddy list changes before the next rebuild.
    const bool isFriend = didBuddyExist(username_);

    auto first = SLCustomButton::buttonWithDefultColor(kSendColor, kSendPressedColor);
    first->setFrame(ui::Rect(20, 50, width - 40, 44));
    first->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    first->layer().setCornerRadius(5);
    first->setClipsToBounds(true);
    first->setTitle(localized(isFriend ? "发消息" : "添加到通讯录"), ui::ControlState::Normal);
    first->addTarget(me, [weak, isFriend] {
        auto card = weak.lock();
        if (!card) return;
        if (isFriend)
            card->pushChat();
        else
            card->addFriend();
    }, ui::ControlEvents::TouchUpInside);
    footer->addSubview(first);
    firstButton_ = first;

    // Cleared first, so that phoneButton() is empty when this footer has no call button and does
    // not return the one of an earlier footer.
    phoneButton_.reset();
    // Passing the number through shown makes the text "NULL" count as no number.
    const bool canDial = userinfo_ && dialableNumber(shown(userinfo_->phone)).has_value();
    if (isFriend && canDial) {
        auto phone = SLCustomButton::buttonWithDefultColor(ui::Color::white(), ui::Color::white());
        phone->setFrame(ui::Rect(20, first->frame().maxY() + 15, width - 40, 44));
        phone->titleLabel()->setFont(ui::Font::boldSystemFont(18));
        phone->layer().setCornerRadius(5);
        phone->setClipsToBounds(true);
        phone->setTitle(localized("拨打电话"), ui::ControlState::Normal);
        phone->setTitleColor(kValueColor, ui::ControlState::Normal);
        phone->addTarget(me, [weak] {
            if (auto card = weak.lock()) card->phoneClick();
        }, ui::ControlEvents::TouchUpInside);
        footer->addSubview(phone);
        phoneButton_ = phone;
    }
    return footer;
}

// --- Actions ---

void KQ_ChatInfoViewController::pushChat() {
    // The title is chosen from the local row in the order remark, username, account. With a remark
    // of "NULL" and a username of "Li" the remark counts as empty and the title is "Li"; with no
    // row it is the account.
    ScreenOpeners::ChatOpening opening;
    opening.chatter = username_;
    opening.isGroup = false;
    std::string title = username_;
    if (auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(username_)) {
        const std::string remark = shown(row->remark);
        const std::string name = row->username.value_or("");
        title = !remark.empty() ? remark : !name.empty() ? name : username_;
    }
    opening.title = title;
    auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    // When no chat screen could be made, the card stays in front.
    if (!chat) return;
    // Has to be set before the push, which is when the navigation controller reads it.
    chat->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController(chat, true);
}

void KQ_ChatInfoViewController::addFriend() {
    // Friendship is tested before a pending request; either one ends in a notice naming the
    // account. Otherwise the user is asked for a message, and the request goes out only after that
    // alert is confirmed.
    const char* repeatKey = didBuddyExist(username_)         ? "friend.repeat"
                            : hasSendBuddyRequest(username_) ? "friend.repeatApply"
                                                             : nullptr;
    if (repeatKey) {
        // This alert has no delegate, so closing it does not reach alertViewClickedButtonAtIndex,
        // which would send a request.
        auto alert = ui::AlertView::create(platform::formatWithObjects(localized(repeatKey), {username_}), std::nullopt,
                                           {}, localized("ok"));
        alert->show();
        return;
    }
    showMessageAlertView();
}

void KQ_ChatInfoViewController::showMessageAlertView() {
    auto alert = ui::AlertView::create(std::nullopt, localized("saySomething"),
                                       std::static_pointer_cast<ui::AlertViewDelegate>(sharedAs<KQ_ChatInfoViewController>()),
                                       localized("cancel"), {localized("ok")});
    // This style supplies the text field that the click handler reads at index 0.
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->show();
}

void KQ_ChatInfoViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Cancel ends the attempt; any other button goes on to send.
    if (buttonIndex == alert.cancelButtonIndex()) return;
    auto field = alert.textFieldAtIndex(0);
    const std::string typed = field ? field->text() : std::string();
    const std::string own = ownMessagingAccount();
    // The message names the sender: own account "1001" and the text "Hi" give "1001：Hi". With
    // nothing typed, the localized invitation text is filled with the own account.
    const std::string message = typed.empty() ? platform::formatWithObjects(localized("friend.somebodyInvite"), {own})
                                              : platform::formatWithObjects("%@：%@", {own, typed});
    sendFriendApplyAtIndexPath(message);
}

void KQ_ChatInfoViewController::sendFriendApplyAtIndexPath(const std::string& message) {
    if (username_.empty()) return;
    HUDCategory::showHudInView(*this, view(), localized("friend.sendApply"));
    // The call hands back its error directly, so the progress view is shown before it and hidden
    // right after, ahead of the error test, and neither outcome leaves it on screen.
    auto error = platform::im::Client::shared()->buddies().sendBuddyRequest(username_, message);
    HUDCategory::hideHud(*this);
    if (error) {
        HUDCategory::showHint(*this, localized("friend.sendApplyFail"));
        return;
    }
    HUDCategory::showHint(*this, localized("friend.sendApplySuccess"));
    // Success closes the card; a failure returns earlier and leaves it open, so the user can try
    // again.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_ChatInfoViewController::phoneClick() {
    if (!userinfo_) return;
    // The number is the peer's: only a plain dial-pad number makes the address.
    auto number = dialableNumber(shown(userinfo_->phone));
    // The number is tested again here and not taken from the footer's check, since this method is
    // public and can be called without the button.
    if (!number) return;
    ui::Application::shared().openURL("tel:" + *number);
}

void KQ_ChatInfoViewController::showInfoSetting() {
    auto settings = std::make_shared<KQ_InfoSettingViewController>();
    // The profile may still be absent at this point, so the account is handed over separately.
    settings->setInfo(userinfo_);
    settings->setUsername(username_);
    if (auto navigation = navigationController()) navigation->pushViewController(settings, true);
}
