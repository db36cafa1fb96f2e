// The new-friends screen side of KQ_ApplyViewController: the table, its
// rows, accepting and rejecting.
#include <algorithm>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/contact_requests.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/contacts/address_book.h"
#include "platform/log/log.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "platform/runtime/notification_center.h"
#include "platform/text/text_utils.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace {

// The city server operation sent by addFriend, together with the test that its reply is checked
// against.
constexpr CityOperation kAddFriend{CityServlets::kUserLink, "addfriend", CityResultTest::OneFails};
constexpr const char* kAvatarPlaceholder = "chatListCellHead";
constexpr const char* kUnauthorisedAddressBook =
    "您未授权访问联系人，请在【设置>隐私>通讯录】中授权访问，就可以看到通讯录好友了哦";

std::string localized(std::string_view key) { return platform::localizedString(key); }

// An empty path, or one for which CityServer gives no address, shows the placeholder. An image is
// set in either case, so a reused cell does not keep the picture of its former row.
void setAvatar(ui::ImageView& view, const std::string& path) {
    auto placeholder = ui::Image::named(kAvatarPlaceholder);
    auto address = path.empty() ? std::nullopt : CityServer::fileAddress(path);
    if (address)
        view.setImageWithURL(*address, placeholder);
    else
        view.setImage(placeholder);
}

}  // namespace

KQ_ApplyViewController::KQ_ApplyViewController() = default;
KQ_ApplyViewController::~KQ_ApplyViewController() = default;

// Handled rows written by this screen carry "0" for accepted and "1" for rejected. An absent or
// unknown type falls through to the last text.
std::string KQ_ApplyViewController::stateText(const std::optional<std::string>& type) {
    const std::string t = type.value_or("");
    if (t == "1") return "已拒绝";
    if (t == "0") return "已添加";
    if (t == "2") return "请求已同意";
    return "请求被拒绝";
}

void KQ_ApplyViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // customNavgationBar: a white bar with a light shadow line.
    auto& appearance = ui::NavigationBar::appearance();
    // These go to the static appearance object, not to this screen's own bar.
    appearance.backgroundImages[ui::BarMetrics::Default] = UIImageEx::imageFromColor(ui::Color::white());
    appearance.shadowImage = UIImageEx::imageFromColor(ui::Color::rgb(240, 240, 240));
    // The table takes its data source and delegate as different base types of this one object; the
    // casts share its ownership instead of creating a second owner.
    auto me = sharedAs<KQ_ApplyViewController>();
    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(tableView_);
    // Calls the override below, which also installs the back and add buttons.
    setTitle(localized("新朋友"));
    // Comes last because the reload at its end reaches the table only once tableView_ is set. It
    // also replaces whatever the shared list held with what the stores contain now.
    loadDataSourceFromLocalDB();
}

// Does more than set a text: each call paints the background, builds a new title label and
// installs both bar buttons again. The title is shown through the navigation item's title view,
// and an absent title gives an empty label.
void KQ_ApplyViewController::setTitle(std::optional<std::string> title) {
    view()->setBackgroundColor(ui::Color::white());
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 50, 20));
    label->setText(title.value_or(""));
    label->setFont(ui::Font::boldSystemFont(18));
    label->setTextColor(ui::Color::white());
    navigationItem()->setTitleView(label);
    auto me = sharedAs<KQ_ApplyViewController>();
    // Both button handlers hold the screen weakly and do nothing once it is gone.
    std::weak_ptr<KQ_ApplyViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->addFriendAction();
    }, ui::Image::named("add.png"));
}

// The notification goes out even when there is no navigation controller to pop from.
void KQ_ApplyViewController::back() {
    platform::NotificationCenter::defaultCenter().post(kSetupUntreatedApplyCount);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void KQ_ApplyViewController::addFriendAction() {
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().addFriend, "KQ_AddFriendViewController");
    // No screen came back from the opener, so there is nothing to push.
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KQ_ApplyViewController::showAddress() {
    // Every status other than Authorized ends in the alert; access is not requested here.
    if (platform::AddressBookAccess::status() != platform::AddressBookAuthorization::Authorized) {
        ui::AlertView::create(localized("提示"), std::string(kUnauthorisedAddressBook), {}, localized("确定"))->show();
        return;
    }
    auto screen = ScreenOpeners::make(ScreenOpeners::shared().addressBookFriends, "SectionsViewControllerFriends");
    if (!screen) return;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// --- Table ---

int KQ_ApplyViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

// Section 0 is the single address-book row. In section 1, row n is dataSource_[n] without an
// offset; the height, cell, selection and button methods all count on that.
int KQ_ApplyViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 1 : static_cast<int>(dataSource_.size());
}

bool KQ_ApplyViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return false; }

ui::Float KQ_ApplyViewController::tableViewHeightForFooterInSection(ui::TableView&, int section) {
    // The 25 points set the address-book row apart from the list below it.
    return section == 0 ? 25 : 0.1;
}

ui::Float KQ_ApplyViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) return 90;
    // A row beyond the list gets a fixed height instead of an out-of-range read; the cell method
    // checks the same bounds.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return 60;
    const Entry& entry = dataSource_[static_cast<size_t>(indexPath.row)];
    // Measures the same text that the cell method puts in the content label: content for a handled
    // row, reason for a pending one. Change both together, or the height no longer fits the text.
    if (auto handled = std::get_if<NotiDBModel>(&entry)) return ApplyFriendCell::heightWithContent(handled->content);
    return ApplyFriendCell::heightWithContent(std::get<ApplyEntity>(entry).reason);
}

// Fills the cell only when it is created. A reused one comes back untouched, so its layout keeps
// the view width of the time it was built.
std::shared_ptr<ui::TableViewCell> KQ_ApplyViewController::addressCell(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell1");
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const ui::Float width = view()->bounds().width();
    auto image = ui::Image::named("NewFriend_Contacts_icon.png");
    // Without the image the icon has no size and sits at y 35, and the label starts there.
    const ui::Size size = image ? image->size() : ui::Size(0, 0);
    // Centres the icon across the row and 10 points above the middle of the 90-point height. A 40
    // x 40 image in a 320-point view lands at (140, 15), and the label takes y 55 to 75.
    auto icon = std::make_shared<ui::ImageView>(
        ui::Rect((width - size.width) / 2, 45 - size.height / 2 - 10, size.width, size.height));
    icon->setImage(image);
    cell->contentView()->addSubview(icon);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, icon->frame().maxY(), width, 20));
    label->setText("添加手机联系人");
    label->setTextColor(ui::Color::rgb(153, 153, 153));
    label->setFont(ui::Font::systemFont(14));
    label->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(label);
    return cell;
}

std::shared_ptr<ui::TableViewCell> KQ_ApplyViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) return addressCell(tableView);
    // Null when there is no cell to reuse or when it is of another class; both lead to a new cell,
    // which gets its delegate and selection style once.
    auto cell = std::dynamic_pointer_cast<ApplyFriendCell>(tableView.dequeueReusableCellWithIdentifier("ApplyFriendCell"));
    if (!cell) {
        cell = std::make_shared<ApplyFriendCell>(ui::TableViewCellStyle::Default, "ApplyFriendCell");
        cell->setDelegate(std::static_pointer_cast<ApplyFriendCellDelegate>(sharedAs<KQ_ApplyViewController>()));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // With no entry for this row, the cell is returned without being filled.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return cell;
    const Entry& entry = dataSource_[static_cast<size_t>(indexPath.row)];
    if (auto handled = std::get_if<NotiDBModel>(&entry)) {
        setAvatar(*cell->headerImageView(), handled->image.value_or(""));
        cell->titleLabel()->setText(handled->username.value_or(""));
        cell->contentLabel()->setText(handled->content.value_or(""));
        // Handled and pending rows share one reuse identifier, so each branch must set the
        // visibility of both buttons and of the state label. Otherwise a row could show the
        // controls of the entry the cell displayed before.
        cell->addButton()->setHidden(true);
        cell->refuseButton()->setHidden(true);
        cell->stateLabel()->setText(stateText(handled->type));
        cell->stateLabel()->setHidden(false);
        cell->setNeedsLayout();
        return cell;
    }
    const ApplyEntity& pending = std::get<ApplyEntity>(entry);
    // Accepting and rejecting find their entry by index path, so a reused cell has to be given its
    // present one.
    cell->setIndexPath(indexPath);
    cell->stateLabel()->setHidden(true);
    cell->addButton()->setHidden(false);
    cell->refuseButton()->setHidden(false);
    if (pending.style.value_or(0) == 0) {
        auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(pending.applicantUsername);
        // An applicant without a local contact row, or with a row lacking a name, has the profile
        // fetched. Until it arrives the title stays blank; the reload after the fetch then draws
        // this row again from the stored profile.
        if (!row || !row->username) getUserInfo(pending);
        setAvatar(*cell->headerImageView(), row ? row->image.value_or("") : std::string());
        cell->titleLabel()->setText(row ? row->username.value_or("") : std::string());
    } else {
        // Every style other than 0 gets the same general title and group picture, so no contact is
        // looked up.
        cell->titleLabel()->setText(localized("title.groupApply"));
        cell->headerImageView()->setImage(ui::Image::named("groupPrivateHeader"));
    }
    cell->contentLabel()->setText(pending.reason.value_or(""));
    cell->setNeedsLayout();
    return cell;
}

void KQ_ApplyViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // A tap anywhere on the first row asks for the address book.
    if (indexPath.section == 0) {
        showAddress();
        return;
    }
    // Guards the index below: only section 1 is backed by dataSource_.
    if (indexPath.section != 1 || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size())
        return;
    const Entry& entry = dataSource_[static_cast<size_t>(indexPath.row)];
    // Either kind of entry yields the person's account name, and an absent one becomes an empty
    // string.
    const std::string account = std::holds_alternative<NotiDBModel>(entry)
                                    ? std::get<NotiDBModel>(entry).useraccount.value_or("")
                                    : std::get<ApplyEntity>(entry).applicantUsername.value_or("");
    auto card = ScreenOpeners::make(ScreenOpeners::shared().contactCard, "KQ_ChatInfoViewController", account, true);
    if (!card) return;
    if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

// --- Profiles and the friendship record ---

void KQ_ApplyViewController::getUserInfo(const ApplyEntity& entity) {
    const std::string applicant = entity.applicantUsername.value_or("");
    // The table may ask for the same row many times while a fetch is running. The name stays in
    // fetching_ until the callback takes it out, so those repeated calls send nothing.
    if (applicant.empty() || std::find(fetching_.begin(), fetching_.end(), applicant) != fetching_.end()) return;
    fetching_.push_back(applicant);
    std::weak_ptr<KQ_ApplyViewController> weak = sharedAs<KQ_ApplyViewController>();
    requestFriendProfile(applicant, [weak, applicant](const ChatModel& profile) {
        // Stored before the screen is checked, so the profile is kept even if the screen has gone
        // by then.
        ChatDBManager::getChatDBManager().insertWithChatModelData({profile});
        auto screen = weak.lock();
        if (!screen) return;
        std::erase(screen->fetching_, applicant);
        // Redraws the rows, which now find the contact in the database.
        screen->reloadData();
    });
}

// Sends the applicant as the first user and the signed-in user as the second. The caller does not
// wait for the outcome: a missing body is ignored and a reply that fails the test is only logged.
void KQ_ApplyViewController::addFriend(const ApplyEntity& entity) {
    CityForm form;
    form.addModel("user1_account", entity.applicantUsername.value_or(""));
    form.addModel("user2_account", UserUtils::userInfo().useraccount.value_or(""));
    CityServer::post(CityRequest{kAddFriend, form}, [](std::optional<std::string> body) {
        if (!body) return;
        if (!CityServerReply::parse(*body).succeeded(kAddFriend.test)) platform::logInfo("获取失败");
    });
}

// Builds the row without storing it; the accept and reject methods insert it.
NotiDBModel KQ_ApplyViewController::handledRow(const ApplyEntity& entity, const char* type) const {
    NotiDBModel row;
    row.useraccount = entity.applicantUsername;
    if (auto contact = ChatDBManager::getChatDBManager().getChatModelByUserAccount(entity.applicantUsername)) {
        const std::string remark = contact->remark.value_or("");
        // The remark wins over the user name when it is not empty: remark "Coach" with user name
        // "sam88" gives "Coach". Without a contact row, name and image stay absent.
        row.username = remark.empty() ? contact->username : contact->remark;
        row.image = contact->image;
    }
    row.type = type;
    row.content = entity.reason;
    // Files the row under the signed-in user's id, the key loadDataSourceFromLocalDB uses to read
    // handled requests.
    row.userid = UserUtils::userInfo().userid;
    return row;
}

void KQ_ApplyViewController::finishHud() { HUDCategory::hideHud(*this); }

// --- Accepting and rejecting ---

void KQ_ApplyViewController::applyCellAddFriendAtIndexPath(const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return;
    auto* pending = std::get_if<ApplyEntity>(&dataSource_[static_cast<size_t>(indexPath.row)]);
    // Handled requests have nothing to accept, so they are left alone.
    if (!pending) return;
    // A copy, because pending points into dataSource_ and would dangle if the list changed. The
    // search at the end also needs the original values.
    const ApplyEntity entity = *pending;
    HUDCategory::showHudInView(*this, view(), localized("sendingApply"));
    auto client = platform::im::Client::shared();
    const long long style = entity.style.value_or(0);
    if (style == 0) {
        auto error = client->buddies().acceptBuddyRequest(entity.applicantUsername.value_or(""));
        // Only an acceptance the service took is recorded, here and on the
        // city server; a failed one leaves the entry as it was.
        if (error) {
            finishHud();
            HUDCategory::showHint(*this, localized("acceptFail"));
            return;
        }
        // Has to precede removeEntry, whose reload reads the handled requests from the database;
        // written later, the accepted request would be missing from the rebuilt list.
        ChatDBManager::getChatDBManager().insertNotification(handledRow(entity, "0"));
        addFriend(entity);
        finishHud();
    } else if (style == 2) {
        auto error = client->groups().acceptApplication(entity.groupId.value_or(""), entity.groupSubject.value_or(""),
                                                        entity.applicantUsername.value_or(""));
        // Hidden before the result is looked at, so both outcomes clear the progress display. A
        // failure leaves the entry in place, and a success writes no handled row, unlike a friend
        // application.
        finishHud();
        if (error) {
            HUDCategory::showHint(*this, localized("acceptFail"));
            return;
        }
    } else {
        finishHud();
    }
    // Looks the entry up again by value instead of reusing the row number: had a new application
    // been put in front meanwhile, row 2 would now be row 3. All fields must be equal, and nothing
    // is removed if no such entry is left.
    auto at = std::find(dataSource_.begin(), dataSource_.end(), Entry(entity));
    if (at != dataSource_.end()) removeEntry(static_cast<size_t>(at - dataSource_.begin()));
}

void KQ_ApplyViewController::applyCellRefuseFriendAtIndexPath(const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return;
    auto* pending = std::get_if<ApplyEntity>(&dataSource_[static_cast<size_t>(indexPath.row)]);
    if (!pending) return;
    // Copied for the same reason as when accepting: the list may change before the entry is
    // searched for again.
    const ApplyEntity entity = *pending;
    HUDCategory::showHudInView(*this, view(), localized("sendingApply"));
    auto client = platform::im::Client::shared();
    const std::string applicant = entity.applicantUsername.value_or("");
    const std::string groupId = entity.groupId.value_or("");
    const std::string groupName = entity.groupSubject.value_or("");
    // An absent style is treated as a friend application, as in the cell method.
    switch (entity.style.value_or(0)) {
    case 0: {
        auto error = client->buddies().rejectBuddyRequest(applicant, "");
        finishHud();
        // As with accepting: a refusal the service did not take is not
        // recorded as handled.
        if (error) {
            HUDCategory::showHint(*this, localized("rejectFail"));
            return;
        }
        // Type "1" is what stateText shows as rejected. The row must be stored before removeEntry
        // reloads the list.
        ChatDBManager::getChatDBManager().insertNotification(handledRow(entity, "1"));
        break;
    }
    case 2:
        // The refusal carries a localized message with the group's name filled in; an absent name
        // leaves that place empty.
        client->groups().rejectApplication(groupId, groupName, applicant,
                                           platform::formatWithObjects(localized("group.beRefusedToJoin"), {groupName}));
        finishHud();
        break;
    case 1:
        // For an invitation the applicant is the person who invited, so the refusal is addressed
        // to them, with an empty reason.
        client->groups().rejectInvitation(groupId, applicant, "");
        finishHud();
        break;
    default:
        // An unknown style sends no request; the entry is merely removed below.
        finishHud();
        break;
    }
    // Reached by every case except a failed friend refusal, which returned above and keeps its
    // entry. removeEntry then deletes the stored application and rebuilds the list.
    auto at = std::find(dataSource_.begin(), dataSource_.end(), Entry(entity));
    if (at != dataSource_.end()) removeEntry(static_cast<size_t>(at - dataSource_.begin()));
}
