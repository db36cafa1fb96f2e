/*
 * Shows a two-section menu: the user's summary on top, four function rows below. viewDidLoad()
 * creates the table; each viewWillAppear() takes a copy of the stored record, rebuilds the rows
 * from it and reloads, and the cell builder reads only that copy. Tapping a row pushes a newly
 * made screen. The row order is fixed in three places that must agree: the list in
 * viewWillAppear(), the binding-row test in the cell builder and the switch in the selection
 * handler.
 */
#include "app/account/center/kq_user_center_view_controller.h"

#include "app/account/center/kq_bind_phone_view_controller.h"
#include "app/account/menu_table.h"
#include "app/account/profile/kq_user_info_view_controller.h"
#include "app/account/profile/profile_values.h"
#include "app/account/settings/kq_about_view_controller.h"
#include "app/account/settings/kq_setting_view_controller.h"
#include "app/common/kq_e_code_view_controller.h"
#include "app/common/user_utils.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {
constexpr ui::Color kBand = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kTitleColour = ui::Color::rgb(73, 73, 73);
constexpr ui::Color kGray = ui::Color::rgb(153, 153, 153);
}  // namespace

std::string KQ_UserCenterViewController::bindingTitle(const std::string& phone) {
    // An empty number means nothing is bound: "" gives "绑定手机", while "138" gives "已绑定手机 138".
    return phone.empty() ? "绑定手机" : "已绑定手机 " + phone;
}

void KQ_UserCenterViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("个人中心");
    auto me = sharedAs<KQ_UserCenterViewController>();
    tableview_ = addMenuTable(me, ui::TableViewStyle::Plain);
}

void KQ_UserCenterViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Read at every appearance, not once at load, so a change made on a pushed screen shows on
    // return.
    userInfo_ = UserUtils::userInfo();
    rows_ = {{"二维码", "icon_sys.png"},
             {"关于", "icon_about.png"},
             {bindingTitle(userInfo_.phone.value_or("")), "icon_bind.png"},
             {"设置", "icon_setting.png"}};
    // Must come after the two assignments above, since the reload draws from them.
    tableview_->reloadData();
}

int KQ_UserCenterViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }
int KQ_UserCenterViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // Until the first appearance has filled the list, the second section simply has no rows.
    return section == 0 ? 1 : static_cast<int>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_UserCenterViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // Every request gets a new cell, so the subviews added below cannot pile up on a reused one.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "centre");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // Right limit for the labels, 20 in from the edge: a view 320 wide gives 300.
    const ui::Float right = view()->bounds().width() - 20;
    if (indexPath.section == 0) {
        auto avatar = std::make_shared<ui::ImageView>(ui::Rect(20, 5, 60, 60));
        // Half of the 60-point side, which makes the avatar a circle; the clipping below is what
        // cuts the image to that shape.
        avatar->layer().setCornerRadius(30);
        avatar->setClipsToBounds(true);
        // The image may arrive after the cell has been dropped by a reload; the weak pointer then
        // makes the callback do nothing.
        std::weak_ptr<ui::ImageView> weakAvatar = avatar;
        loadAvatar(userInfo_.extend3.value_or(""), [weakAvatar](ui::ImagePtr image) {
            if (auto view = weakAvatar.lock()) view->setImage(std::move(image));
        });
        cell->contentView()->addSubview(avatar);
        // 20 + 60 + 5 = 85, so in a view 320 wide both labels get 300 - 85 = 215.
        const ui::Float x = avatar->frame().maxX() + 5;
        auto name = std::make_shared<ui::Label>(ui::Rect(x, 15, right - x, 20));
        name->setText(userInfo_.username.value_or(""));
        name->setFont(ui::Font::systemFont(16));
        name->setTextColor(kTitleColour);
        cell->contentView()->addSubview(name);
        auto account = std::make_shared<ui::Label>(ui::Rect(x, name->frame().maxY(), right - x, 20));
        account->setText("Vimbo号: " + userInfo_.useraccount.value_or(""));
        account->setFont(ui::Font::systemFont(14));
        account->setTextColor(kGray);
        cell->contentView()->addSubview(account);
        return cell;
    }
    const FunctionRow& row = rows_[static_cast<std::size_t>(indexPath.row)];
    auto icon = std::make_shared<ui::ImageView>(ui::Image::named(row.icon));
    // A missing icon counts as size zero, so the row is still laid out and its title starts at 20
    // + 0 + 8 = 28.
    const ui::Size size = icon->image() ? icon->image()->size() : ui::Size{0, 0};
    // Centres the icon in the 50-point row: a height of 24 puts it at y = 13.
    icon->setFrame(ui::Rect(20, (50 - size.height) / 2, size.width, size.height));
    cell->contentView()->addSubview(icon);
    const ui::Float x = icon->frame().maxX() + 8;
    // Dividing by 2.0 keeps the half point, 12.5; integer division would give 12.
    auto title = std::make_shared<ui::Label>(ui::Rect(x, (50 - 25) / 2.0, right - x, 25));
    title->setText(row.title);
    // Row 2 is the binding row. It turns smaller and grey only when a number is stored, and
    // otherwise looks like its neighbours.
    const bool bound = indexPath.row == 2 && !userInfo_.phone.value_or("").empty();
    title->setFont(ui::Font::systemFont(bound ? 14 : 16));
    title->setTextColor(bound ? kGray : kTitleColour);
    cell->contentView()->addSubview(title);
    return cell;
}

ui::Float KQ_UserCenterViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // 70 is the 60-point avatar plus 5 above and below; the cell builder centres its content on
    // the 50, so the two change together.
    return indexPath.section == 0 ? 70 : 50;
}
// Same height as the band built in tableViewViewForHeaderInSection().
ui::Float KQ_UserCenterViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_UserCenterViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }
std::shared_ptr<ui::View> KQ_UserCenterViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 15));
    band->setBackgroundColor(kBand);
    return band;
}

void KQ_UserCenterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, false);
    std::shared_ptr<ui::ViewController> next;
    if (indexPath.section == 0) {
        next = std::make_shared<KQ_UserInfoViewController>();
    } else {
        switch (indexPath.row) {
            case 0: next = std::make_shared<KQ_ECodeViewController>(); break;
            case 1: next = std::make_shared<KQ_AboutViewController>(); break;
            case 2: next = std::make_shared<KQ_BindPhoneViewController>(); break;
            case 3: next = std::make_shared<KQ_SettingViewController>(); break;
            // Leaves before the code below could use the pointer, which is still null for an
            // unknown row.
            default: return;
        }
    }
    // Set before the push, because the bar's visibility is decided as the screen is pushed.
    next->setHidesBottomBarWhenPushed(true);
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
