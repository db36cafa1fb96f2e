/*
 * Shows a group's members as a table of ticks and hands the ticked accounts to the delegate.
 * selectedContacts_ is the one record of what is ticked: it starts as the earlier choice, row taps
 * and the select-all button change it, and the cells read it whenever they are built. doneAction
 * passes it on with the group id and closes the screen only if the delegate accepts. The group,
 * members and select-all flag are read while the view loads, so they must be set before that.
 */
#include "app/contacts/groups/kq_group_member_view_controller.h"

#include <algorithm>

#include "app/common/navigation_item_ex.h"
#include "app/contacts/groups/group_person_look.h"
#include "app/contacts/lists/kq_contact_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

// The earlier choice is copied in its given order, so accounts ticked later come after it in what
// the delegate receives.
KQ_GroupMemberViewController::KQ_GroupMemberViewController(const std::vector<std::string>& selectedUsernames)
    : selectedContacts_(selectedUsernames) {}

// An exact comparison over the whole list. The accounts are kept in a vector and not a set because
// their order is handed on.
bool KQ_GroupMemberViewController::isSelected(const std::string& account) const {
    return std::find(selectedContacts_.begin(), selectedContacts_.end(), account) != selectedContacts_.end();
}

void KQ_GroupMemberViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(group_.subject);
    auto me = sharedAs<KQ_GroupMemberViewController>();
    // The button closures hold the screen weakly, since a strong pointer in a button that the
    // screen itself owns would keep both alive for good.
    std::weak_ptr<KQ_GroupMemberViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    if (isSelectAll_) {
        // With any earlier choice the switch starts on, so the first tap on "全选" clears the
        // members; with none it starts off and the first tap ticks them.
        isS_ = !selectedContacts_.empty();
        // Left through "完成" only: no back button.
        UINavigationItemEx::setBackButtonOn(
            *this, me,
            [weak] {
                if (auto screen = weak.lock()) screen->selectAction();
            },
            "全选");
    }
    UINavigationItemEx::setRightButtonOn(
        *this, me,
        [weak] {
            if (auto screen = weak.lock()) screen->doneAction();
        },
        "完成");
    // A table that already exists is kept, so a repeated load does not add a second one over it.
    if (!tableview_) {
        tableview_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64),
            ui::TableViewStyle::Grouped);
        tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        tableview_->setSectionHeaderHeight(0);
        tableview_->setBackgroundColor(kBackgroundColor);
        view()->addSubview(tableview_);
    }
}

int KQ_GroupMemberViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(memberArray_.size());
}

ui::Float KQ_GroupMemberViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::Float KQ_GroupMemberViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::TableViewCell> KQ_GroupMemberViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // One cell per row: no row ever shows another's avatar.
    const std::string identifier = std::to_string(indexPath.section) + std::to_string(indexPath.row);
    auto cell = std::dynamic_pointer_cast<KQ_ContactCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::make_shared<KQ_ContactCell>(ui::TableViewCellStyle::Default, identifier);
    // A row outside the array gets a cell without content, and the index below is then within
    // range.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(memberArray_.size())) return cell;

    const std::string account = memberArray_[static_cast<size_t>(indexPath.row)].user_account.value_or("");
    cell->selectImgView()->setImage(
        ui::Image::named(isSelected(account) ? KQ_ContactCell::kSelectedImage : KQ_ContactCell::kNotSelectedImage));
    // The placeholder picture and the bare account are set first, so a person who is not found
    // still has a complete row and a reused cell loses its old content.
    cell->imageView()->setImage(ui::Image::named("chatListCellHead.png"));
    cell->textLabel()->setText(account);
    const auto look = GroupPersonLook::of(account);
    if (look.found) {
        // The picture callback may run after the cell is gone, so it holds the cell weakly and
        // then does nothing.
        std::weak_ptr<KQ_ContactCell> weak = cell;
        cell->imageView()->setImage(look.avatar([weak](const ui::ImagePtr& image) {
            if (auto shown = weak.lock()) shown->imageView()->setImage(image);
        }));
        cell->textLabel()->setText(look.name(account));
    }
    return cell;
}

void KQ_GroupMemberViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(memberArray_.size())) return;
    const std::string account = memberArray_[static_cast<size_t>(indexPath.row)].user_account.value_or("");
    // The new state is worked out before the list changes, because both the list update and the
    // tick picture below depend on it.
    const bool ticked = !isSelected(account);
    if (ticked)
        selectedContacts_.push_back(account);
    else
        std::erase(selectedContacts_, account);
    // Only the tick picture of a cell that the table can return is changed here. Any other row
    // gets the right tick when its cell is next built, since that reads selectedContacts_.
    if (auto cell = std::dynamic_pointer_cast<KQ_ContactCell>(tableView.cellForRowAtIndexPath(indexPath)))
        cell->selectImgView()->setImage(
            ui::Image::named(ticked ? KQ_ContactCell::kSelectedImage : KQ_ContactCell::kNotSelectedImage));
}

// Flips the switch, then brings the members in line with it. With members a, b, c and only b
// ticked by hand, switching on adds a and c to give b, a, c; switching off removes all three.
// Accounts in the list that are not among the members stay in both cases.
void KQ_GroupMemberViewController::selectAction() {
    isS_ = !isS_;
    for (const auto& member : memberArray_) {
        const std::string account = member.user_account.value_or("");
        // The check keeps an account that is already ticked from entering twice and leaves it at
        // its earlier place.
        if (isS_ && !isSelected(account))
            selectedContacts_.push_back(account);
        else if (!isS_)
            std::erase(selectedContacts_, account);
    }
    if (tableview_) tableview_->reloadData();
}

void KQ_GroupMemberViewController::doneAction() {
    auto delegate = delegate_.lock();
    // The delegate is called before the screen closes. If it is gone or answers false, the screen
    // stays with its ticks intact and the user can try again.
    if (!delegate || !delegate->viewController(selectedContacts_, group_.groupId)) return;
    if (auto navigation = navigationController()) navigation->popViewController(false);
}
