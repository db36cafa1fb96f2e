/*
 * Shows the settings menu and carries out the logout. The row number ties everything together: it
 * picks the title, the icon and, in the selection callback, the screen to push. Logout runs in two
 * stages: the messaging service is asked to log off, and its answer, which may come after this
 * screen has gone, leads to finishLocalLogout. That function touches only shared application state
 * and needs no controller.
 */
#include "app/account/settings/kq_setting_view_controller.h"

#include "app/account/menu_table.h"
#include "app/account/settings/kq_about_view_controller.h"
#include "app/account/settings/kq_setting_message_view_controller.h"
#include "app/account/settings/kq_setting_pass_word_view_controller.h"
#include "app/common/screen_categories.h"
#include "app/common/sl_custom_button.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/common/web_modles_vc.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/ui_manager.h"
#include "app/wallet/yp_user_info.h"
#include "platform/bundle/localization.h"
#include "platform/bundle/settings.h"
#include "platform/messaging/client.h"
#include "platform/text/percent_escape.h"
#include "platform/text/text_utils.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {
constexpr ui::Color kBand = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kTitleColour = ui::Color::rgb(73, 73, 73);
}  // namespace

// Clears the user's data and login flags before the login page is shown, so that page does not
// start on the state of the user who left.
void finishLocalLogout() {
    UserUtils::setUserInfo(UserInfo{});
    // The wallet in memory belongs to the user who leaves.
    YPUserInfo::setNull();
    UserUtils::setLogin(false);
    // Left on, it would let the messaging client sign the former user in again by itself.
    platform::im::Client::shared()->account().setAutoLoginEnabled(false);
    UIManager::sharedInstance()->showLoginPage(true);
}

// Only the path is used as a format, so a percent sign in the configured server address is left
// alone. The path brings its own leading slash. Escaping keeps the account one query value: in
// "a&b" a bare "&" would end the value after "a".
std::string KQ_SettingViewController::feedbackAddress(const std::string& account) {
    return platform::Settings::shared().string(WebModlesVC::kWebServerSetting) +
           platform::formatWithObjects(std::string(kFeedbackPath), {platform::escapeFormValue(account)});
}

void KQ_SettingViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("设置");
    // Titles, icons and the cases of the selection switch run in parallel by row, so a new entry
    // needs all three. The row count comes from the titles and the icons are indexed unchecked, so
    // a shorter icon list would be read past its end. Both lists are filled before the table is
    // added, because the table asks for its rows.
    titleArray_ = {"新消息提醒", "修改密码", "关于", "意见反馈"};
    imageArray_ = {"icon_message.png", "icon_m_pass.png", "icon_about.png", "icon_fankui"};
    auto me = sharedAs<KQ_SettingViewController>();
    tableview_ = addMenuTable(me, ui::TableViewStyle::Plain);

    footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 100));
    auto button = SLCustomButton::buttonWithDefultColor(ui::Color::orange(), ui::Color::rgb(134, 0, 7));
    button->setFrame(ui::Rect(20, 50, view()->bounds().width() - 40, 44));
    button->setTitle("退出登录", ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    button->layer().setCornerRadius(5);
    // The button belongs to the footer this controller owns; a strong capture would form a cycle.
    std::weak_ptr<KQ_SettingViewController> weak = me;
    button->addTarget(me, [weak] {
        if (auto self = weak.lock()) self->logout();
    }, ui::ControlEvents::TouchUpInside);
    footer_->addSubview(button);
}

// The progress display stays up until the messaging service answers. The handler holds the screen
// weakly and uses it only for the display and the hint; the rest of the logout runs without it.
void KQ_SettingViewController::logout() {
    HUDCategory::showHudInView(*this, view(), platform::localizedString(kLogoutOngoingKey));
    std::weak_ptr<KQ_SettingViewController> weak = sharedAs<KQ_SettingViewController>();
    platform::im::Client::shared()->account().logoff(false, [weak](const platform::im::OptionalError& error) {
        auto self = weak.lock();
        if (self) HUDCategory::hideHud(*self);
        // Being logged off already is the wanted result, so NotLoggedIn takes the success branch.
        const bool failed = error && !error->is(platform::im::ErrorCode::NotLoggedIn);
        if (failed) {
            if (self) HUDCategory::showHint(*self, error->description);
        } else {
            // The shared apply controller is not tied to this screen, so its content has to be
            // cleared explicitly. This and the state change happen only when the logoff did not
            // fail, and before the stored record is emptied.
            KQ_ApplyViewController::shareController()->clear();
            postLoginStateChange(false);
        }
        finishLocalLogout();
    });
}

// --- Table ------------------------------------------------------------------------------

int KQ_SettingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(titleArray_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_SettingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    "setting" + std::to_string(indexPath.row));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const auto row = static_cast<std::size_t>(indexPath.row);
    auto icon = std::make_shared<ui::ImageView>(ui::Image::named(imageArray_[row]));
    // A missing image counts as 0 by 0, so the row still appears, with its title at x = 28.
    const ui::Size size = icon->image() ? icon->image()->size() : ui::Size{0, 0};
    // Centres the icon on y = 22. A 24 by 24 image sits at y = 10 and the title starts at x = 20 +
    // 24 + 8 = 52; in a cell 320 wide the title gets 320 - 28 - 52 = 240.
    icon->setFrame(ui::Rect(20, 22 - size.height / 2, size.width, size.height));
    cell->contentView()->addSubview(icon);
    const ui::Float x = 20 + size.width + 8;
    auto title = std::make_shared<ui::Label>(ui::Rect(x, icon->frame().y(), cell->bounds().width() - 28 - x, 25));
    title->setText(titleArray_[row]);
    title->setFont(ui::Font::systemFont(16));
    title->setTextColor(kTitleColour);
    cell->contentView()->addSubview(title);
    return cell;
}

ui::Float KQ_SettingViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 50; }
ui::Float KQ_SettingViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_SettingViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 100; }

std::shared_ptr<ui::View> KQ_SettingViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    // As high as the header height above, so the band fills the header.
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 15));
    band->setBackgroundColor(kBand);
    return band;
}

std::shared_ptr<ui::View> KQ_SettingViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    return footer_;
}

// The highlight is removed first, even when there is no navigation controller to push on. Each
// selection makes a new screen, and an unlisted row leaves next null, so nothing is pushed.
void KQ_SettingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    auto navigation = navigationController();
    if (!navigation) return;
    std::shared_ptr<ui::ViewController> next;
    switch (indexPath.row) {
        case 0: next = std::make_shared<KQ_SettingMessageViewController>(); break;
        case 1: next = std::make_shared<KQ_SettingPassWordViewController>(); break;
        case 2: next = std::make_shared<KQ_AboutViewController>(); break;
        // The braces give module and openers their own scope; without them the jump to default
        // would cross their initialisation and not compile.
        case 3: {
            ScreenOpeners::WebModule module;
            module.url = feedbackAddress(UserUtils::userInfo().useraccount.value_or(""));
            module.title = "意见反馈";
            auto& openers = ScreenOpeners::shared();
            // The web screen comes from a registered opener rather than a direct class. A null
            // result skips both the bottom bar setting and the push.
            next = ScreenOpeners::make(openers.webModule, "WebModlesVC", module);
            if (next) next->setHidesBottomBarWhenPushed(true);
            break;
        }
        default: break;
    }
    if (next) navigation->pushViewController(next, true);
}
