/*
 * Lists the accounts of one group and resolves each to a name and avatar only when its row is
 * drawn. Each appearance takes the members from the messaging client's known groups, or fetches
 * them when that list is empty, with the local database as the fallback if the fetch fails. All
 * these sources fill dataSource_ and then pass through reloadTableViewData, which removes the
 * signed-in user before the table reads it. Row indexes therefore refer to the filtered list, both
 * for drawing and for selection. The group id must be set before the screen appears.
 */
#include "app/chat/mention/kq_chat_group_member_list_view_controller.h"

#include <algorithm>

#include "app/account/city_server.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/screen_categories.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

KQ_ChatGroupMemberListViewController::~KQ_ChatGroupMemberListViewController() {
    // The table is created lazily and may not exist. If it does, its superview can still hold it,
    // so it is cut off from this screen first.
    if (tableView_) {
        tableView_->setDelegate({});
        tableView_->setDataSource({});
    }
}

const std::shared_ptr<ui::TableView>& KQ_ChatGroupMemberListViewController::tableView() {
    if (!tableView_) {
        // Starts with a zero frame; viewWillAppear gives it its real size.
        tableView_ = std::make_shared<ui::TableView>(ui::Rect::zero(), ui::TableViewStyle::Plain);
        auto me = std::static_pointer_cast<KQ_ChatGroupMemberListViewController>(self());
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
        tableView_->setTableFooterView(std::make_shared<ui::View>());
    }
    return tableView_;
}

void KQ_ChatGroupMemberListViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
    std::weak_ptr<KQ_ChatGroupMemberListViewController> weak =
        std::static_pointer_cast<KQ_ChatGroupMemberListViewController>(self());
    // The back button's handler holds the screen weakly, so the button does not keep its own
    // screen alive.
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->addSubview(tableView());
}

void KQ_ChatGroupMemberListViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    const ui::Size screen = ui::Screen::main().bounds().size;
    // On a screen of 375 by 667 the table becomes 375 by 603.
    tableView()->setFrame(ui::Rect(0, 0, screen.width, screen.height - 64));
    auto client = platform::im::Client::shared();
    // Stands in when the client's list does not contain the group; it carries just the id.
    platform::im::Group group = platform::im::Group::withId(chatGroupId_);
    for (const auto& known : client->groups().groupList()) {
        if (known.groupId == chatGroupId_) {
            group = known;
            break;
        }
    }
    // The fetch finishes later, so the lines below first show an empty list and the completion
    // then replaces it. A group whose members are already known needs no request.
    if (group.occupants.empty()) fetchGroupInfo();
    dataSource_ = group.occupants;
    reloadTableViewData();
}

void KQ_ChatGroupMemberListViewController::fetchGroupInfo() {
    HUDCategory::showHudInView(*this, view(), platform::localizedString("loadData"));
    auto me = std::static_pointer_cast<KQ_ChatGroupMemberListViewController>(self());
    // The completion comes on the main loop and keeps the picker until then.
    platform::im::Client::shared()->groups().fetchGroupInfo(
        chatGroupId_, true,
        [me](const std::optional<platform::im::Group>& group, const platform::im::OptionalError& error) {
            HUDCategory::hideHud(*me);
            // Success needs both no error and a group; anything else falls back to the members
            // stored locally.
            if (!error && group) {
                me->dataSource_ = group->occupants;
            } else {
                me->dataSource_.clear();
                auto members = ChatDBManager::getChatDBManager().getGroupMembersByGroupId(me->chatGroupId_);
                // A failed database read counts as no members. Records without an account are
                // skipped, because the list holds accounts and a selection reports one of them.
                for (const auto& member : members.value_or(std::vector<SessionModel>{}))
                    if (member.user_account) me->dataSource_.push_back(*member.user_account);
            }
            me->reloadTableViewData();
        });
}

void KQ_ChatGroupMemberListViewController::reloadTableViewData() {
    // With nobody signed in this is empty, so only empty accounts are dropped. With own account
    // "b", the list a, b, c becomes a, c. Order is kept, and running the filter again changes
    // nothing.
    const std::string own = UserUtils::userInfo().useraccount.value_or("");
    std::vector<std::string> others;
    for (const auto& account : dataSource_)
        if (account != own) others.push_back(account);
    dataSource_ = std::move(others);
    if (tableView_) tableView_->reloadData();
}

void KQ_ChatGroupMemberListViewController::back() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

int KQ_ChatGroupMemberListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_ChatGroupMemberListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    const ui::Float screenWidth = ui::Screen::main().bounds().size.width;
    // Subviews are built only for a new cell. A reused one already has them, and they are found
    // again by tag below.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
        auto image = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 40, 40));
        image->setTag(kImageTag);
        image->setBackgroundColor(ui::Color::withWhite(0.929));
        // Half of the 40-point side, which together with clipping makes the avatar round.
        image->layer().setCornerRadius(20);
        image->setClipsToBounds(true);
        // Centred at (37, 22), the avatar spans x 17 to 57 and y 2 to 42 in a row laid out for a
        // height of 44.
        image->setCenter(ui::Point(37, 22));
        cell->contentView()->addSubview(image);
        auto name = std::make_shared<ui::Label>(ui::Rect::zero());
        name->setTag(kNameTag);
        name->setBackgroundColor(ui::Color::clear());
        name->setText("name");
        cell->contentView()->addSubview(name);
    }
    const auto index = static_cast<std::size_t>(indexPath.row);
    // An index past the end gives an empty account instead of reading outside the list.
    const std::string account = index < dataSource_.size() ? dataSource_[index] : std::string();
    // A member without a stored record gets a default one, so the cell is still filled in.
    auto record = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account, chatGroupId_).value_or(ChatModel{});

    auto image = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kImageTag));
    auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag));
    if (image) {
        // A stored path names a file below the city server's base; one that
        // would lead off its origin shows the default avatar.
        auto address = record.image && !record.image->empty() ? CityServer::fileAddress(*record.image) : std::nullopt;
        // Both outcomes set an image, so a reused cell does not keep the previous member's avatar.
        image->setImage(address ? UIImageEx::imageWithKey(*address, false) : ui::Image::named("chatListCellHead.png"));
    }
    if (name && image) {
        const ui::Float right = image->frame().maxX();
        // With the avatar ending at x 57 on a screen 375 wide, the name starts at 62 and is 298
        // wide, ending at 360.
        name->setFrame(ui::Rect(right + 5, 0, screenWidth - right - 20, 44));
        // The remark wins over the user name. With neither, the text becomes empty, which also
        // replaces the "name" placeholder or a reused cell's old text.
        if (record.remark && !record.remark->empty())
            name->setText(*record.remark);
        else
            name->setText(record.username.value_or(""));
    }
    return cell;
}

void KQ_ChatGroupMemberListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // The delegate hears the choice before the screen is popped. The picker closes even if the
    // delegate is gone or the index is out of range.
    if (index < dataSource_.size())
        if (auto delegate = delegate_.lock()) delegate->didSelectMember(dataSource_[index]);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
