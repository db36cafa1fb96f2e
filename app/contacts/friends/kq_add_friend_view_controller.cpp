/*
 * Runs the add-friend screen from a typed number to a sent request. A search checks the text,
 * posts it to the city server and, when accepted, replaces the one-element dataSource_ that the
 * table draws from. Tapping the row repeats the friend and pending checks used for its label, then
 * sends the request through the messaging client. Two identities are in play: useraccount belongs
 * to the city server and guards late avatars, while hxusername is the messaging account used for
 * the checks and the request.
 */
#include "app/contacts/friends/kq_add_friend_view_controller.h"

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/ns_string_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/friends/friend_link_requests.h"
#include "app/contacts/new_friends/add_friend_cell.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/text/text_utils.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_types.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"

namespace {

std::string text(std::string_view key) { return platform::localizedString(key); }

// The literal texts "NULL" and "null" count as no value too, so they are not appended to the
// server address as if they were an avatar path.
bool emptyText(const std::optional<std::string>& value) {
    return !value || value->empty() || *value == "NULL" || *value == "null";
}

// Gives an empty text when there is no client, so a comparison with it must first rule out an
// empty account on the other side.
std::string ownAccount() {
    auto client = platform::im::Client::shared();
    return client ? client->account().currentUsername() : std::string();
}

}  // namespace

KQ_AddFriendViewController::KQ_AddFriendViewController() { setEdgesForExtendedLayout(ui::RectEdge::None); }
KQ_AddFriendViewController::~KQ_AddFriendViewController() = default;

bool KQ_AddFriendViewController::didBuddyExist(const std::string& account) {
    // The client is tested first, so without one the answer is false and the card's check is not
    // reached.
    return platform::im::Client::shared() && KQ_ChatInfoViewController::didBuddyExist(account);
}

bool KQ_AddFriendViewController::hasSendBuddyRequest(const std::string& account) {
    return platform::im::Client::shared() && KQ_ChatInfoViewController::hasSendBuddyRequest(account);
}

void KQ_AddFriendViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_AddFriendViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(text("friend.add"));
    view()->setBackgroundColor(ui::Color::white());
    // The button handlers are stored with this screen's own navigation item, so they hold it
    // weakly; a strong capture could keep the screen alive through its own buttons. sharedAs needs
    // a shared owner, which is why this wiring happens here and not in the constructor.
    std::weak_ptr<KQ_AddFriendViewController> weak = sharedAs<KQ_AddFriendViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, self(), [weak] {
        if (auto me = weak.lock()) me->searchAction();
    }, text("search"));

    const auto bounds = view()->bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.size.width, bounds.size.height),
                                                 ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(ui::Color::white());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(sharedAs<KQ_AddFriendViewController>()));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(sharedAs<KQ_AddFriendViewController>()));

    headerView_ = std::make_shared<ui::View>(ui::Rect(0, 0, bounds.size.width, 60));
    headerView_->setBackgroundColor(ui::Color::rgba(0.88, 0.88, 0.88));
    textField_ = std::make_shared<ui::TextField>(ui::Rect(10, 10, bounds.size.width - 20, 40));
    textField_->setBackgroundColor(ui::Color::white());
    textField_->layer().setBorderColor(ui::Color::lightGray());
    textField_->layer().setBorderWidth(0.5);
    textField_->layer().setCornerRadius(3);
    // An empty 5-point view on the left works as padding, keeping the text off the field's border.
    textField_->setLeftView(std::make_shared<ui::View>(ui::Rect(0, 0, 5, 40)));
    textField_->setLeftViewMode(ui::TextFieldViewMode::Always);
    textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField_->setFont(ui::Font::systemFont(15));
    textField_->setPlaceholder(text("friend.inputNameToSearch"));
    textField_->setReturnKeyType(ui::ReturnKeyType::Done);
    textField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(sharedAs<KQ_AddFriendViewController>()));
    headerView_->addSubview(textField_);
    tableView_->setTableHeaderView(headerView_);
    view()->addSubview(tableView_);
}

bool KQ_AddFriendViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    // The return key runs the same search as the navigation bar button, so both go through the
    // same checks.
    searchAction();
    return true;
}

void KQ_AddFriendViewController::searchAction() {
    textField_->resignFirstResponder();
    const std::string typed = textField_->text();
    // Empty text is tested before the number format, so the user is asked for input instead of
    // being told the number is wrong.
    if (typed.empty()) {
        ProgressViewAdd::showError("请输入搜索内容", view());
        return;
    }
    if (!NSStringEx::isValidateMobile(typed)) {
        ProgressViewAdd::showError("请输入正确的手机号码", view());
        return;
    }
    // The reply may come after the user has left, so the screen is held weakly and a late reply is
    // dropped.
    std::weak_ptr<KQ_AddFriendViewController> weak = sharedAs<KQ_AddFriendViewController>();
    CityServer::post(FriendLinkRequests::findUser(typed), [weak](std::optional<std::string> body) {
        auto me = weak.lock();
        // Without a body the search ends with no message, and the row found earlier stays.
        if (!body || !me) return;
        auto found = FriendLinkRequests::readFoundUser(*body);
        if (!found.accepted) {
            ProgressViewAdd::showError(found.message, me->view());
            return;
        }
        // The result replaces the list instead of being added to it, so dataSource_ holds at most
        // one user; the avatar check in the cell code relies on this by looking at element 0.
        me->dataSource_ = {std::move(found.user)};
        me->tableView_->reloadData();
    });
}

int KQ_AddFriendViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_AddFriendViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AddFriendCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<AddFriendCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    // A row outside the list gets a bare cell instead of reading past the end of dataSource_.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size()) return cell;
    const auto& user = dataSource_[static_cast<std::size_t>(indexPath.row)];
    // The placeholder goes in first because a reused cell may still carry the previous user's
    // picture, and a user without an avatar would keep it.
    cell->imageView()->setImage(ui::Image::named("chatListCellHead.png"));
    if (!emptyText(user.extend3)) {
        const std::string account = user.useraccount.value_or("");
        // Cell and screen are both captured weakly and the account by value, so a slow download
        // neither extends their lives nor depends on the user reference, which the next search
        // invalidates.
        const std::weak_ptr<ui::Responder> weakCell = cell->weak_from_this();
        std::weak_ptr<KQ_AddFriendViewController> weak = sharedAs<KQ_AddFriendViewController>();
        cell->imageView()->setImage(UIImageEx::imageWithKeyInBackground(
            platform::formatWithObjects("%@%@", {CityServer::baseAddress(), *user.extend3}), false,
            [weakCell, weak, account](const ui::ImagePtr& image) {
                auto shown = std::dynamic_pointer_cast<AddFriendCell>(weakCell.lock());
                auto me = weak.lock();
                // Only while the row still shows that user.
                if (!shown || !me || me->dataSource_.empty() || me->dataSource_[0].useraccount.value_or("") != account)
                    return;
                shown->imageView()->setImage(image);
                shown->setNeedsLayout();
            }));
    }
    const std::string name = user.username.value_or("");
    // The row shows the user name, or the account when the name is missing or empty.
    cell->textLabel()->setText(name.empty() ? user.useraccount.value_or("") : name);
    const std::string hx = user.hxusername.value_or("");
    auto label = cell->addLabel();
    // Friendship is tested before a pending request, so someone who is both is shown as already
    // added. The selection handler tests in the same order, which keeps label and alert in
    // agreement.
    if (didBuddyExist(hx)) {
        label->setText("已添加");
        label->setBackgroundColor(kStateGrey);
    } else if (hasSendBuddyRequest(hx)) {
        label->setText("等待验证");
        label->setBackgroundColor(kStateGrey);
    } else {
        label->setText(text("add"));
        label->setBackgroundColor(ui::Color::rgb(10, 82, 104));
    }
    return cell;
}

ui::Float KQ_AddFriendViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void KQ_AddFriendViewController::showAlert(const std::string& title) {
    ui::AlertView::create(title, std::nullopt, {}, text("ok"))->show();
}

void KQ_AddFriendViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // Recorded before the range check, so it holds the last tapped path even when that path
    // matches no row.
    selectedIndexPath_ = indexPath;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size()) return;
    const std::string hx = dataSource_[static_cast<std::size_t>(indexPath.row)].hxusername.value_or("");
    // ownAccount() is empty without a client, so the test for a non-empty hx keeps a user without
    // a messaging account from being taken for oneself.
    if (!hx.empty() && hx == ownAccount()) {
        showAlert("无法添加自己为好友");
        return;
    }
    if (didBuddyExist(hx)) {
        showAlert(platform::formatWithObjects(text("friend.repeat"), {hx}));
        return;
    }
    if (hasSendBuddyRequest(hx)) {
        showAlert(platform::formatWithObjects(text("friend.repeatApply"), {hx}));
        return;
    }
    // The request goes out with an empty greeting, since this screen has no field for one.
    sendFriendApplyAtIndexPath(indexPath, "");
}

void KQ_AddFriendViewController::sendFriendApplyAtIndexPath(const ui::IndexPath& indexPath,
                                                            const std::string& message) {
    // The method is public and can be called without the selection handler, so it checks the row
    // again for itself.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource_.size()) return;
    const std::string hx = dataSource_[static_cast<std::size_t>(indexPath.row)].hxusername.value_or("");
    auto client = platform::im::Client::shared();
    // Leaving before the progress display is shown means there is nothing to hide on this path.
    if (hx.empty() || !client) return;
    HUDCategory::showHudInView(*this, view(), text("friend.sendApply"));
    // The result is returned directly, so the progress display is hidden right after the call and
    // before either hint appears.
    auto error = client->buddies().sendBuddyRequest(hx, message);
    HUDCategory::hideHud(*this);
    if (error) {
        // On failure the screen stays open with its row, so the user can tap again; on success it
        // is popped below.
        HUDCategory::showHint(*this, text("friend.sendApplyFail"));
        return;
    }
    HUDCategory::showHint(*this, text("friend.sendApplySuccess"));
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
