/*
 * Draws the whole about page as the single cell of a table. The cell is laid out from top to
 * bottom, each item taking its place from the frame of the one above, so a change of height moves
 * everything below it. Contact data is read from the settings when the cell is built, and the
 * number again when it is dialled. Taps on the number and on the history button lead to callphone
 * and controlWeb.
 */
#include "app/account/settings/kq_about_view_controller.h"

#include "app/common/web_modles_vc.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_measurer.h"

namespace {
constexpr const char* kDescription =
    "    Vimbo是维萨市智慧城市的手机门户应用，贴近百姓生活、关注民生，在移动互联网时代为市民带来社交、娱乐、"
    "购物、支付、政务、教育、医疗等方方面面的便利。";

std::string setting(std::string_view key) { return platform::Settings::shared().string(key); }

// The common look of the page's texts; callers change only what differs, such as the version's
// alignment or the phone number's blue. Its font size of 16 is also the one the description is
// measured with.
std::shared_ptr<ui::Label> grayLabel(const ui::Rect& frame, std::string text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(std::move(text));
    label->setTextColor(ui::Color::gray());
    label->setFont(ui::Font::systemFont(16));
    return label;
}
}  // namespace

// Drops spaces, brackets and letters and keeps the order of the rest: "(010) 55-66 x7" becomes
// "tel:01055-667". A text with nothing to keep gives "tel:" alone.
std::string KQ_AboutViewController::dialAddress(const std::string& phone) {
    std::string kept;
    for (char c : phone)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == '-') kept += c;
    return "tel:" + kept;
}

std::string KQ_AboutViewController::versionText() const { return "VERSION " + getAppVersion(); }

void KQ_AboutViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("关于");
    auto me = sharedAs<KQ_AboutViewController>();
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height() - 64), ui::TableViewStyle::Grouped);
    tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableview_);
}

void KQ_AboutViewController::callphone() {
    ui::Application::shared().openURL(dialAddress(setting(kServicePhoneSetting)));
}

void KQ_AboutViewController::controlWeb() {
    auto navigation = navigationController();
    if (!navigation) return;
    // The history page needs the bar for its title and the way back, so it is shown before the
    // push, without animation.
    navigation->setNavigationBarHidden(false, false);
    ScreenOpeners::WebModule module;
    // The path begins with a slash, so the server setting should end without one; otherwise the
    // address gets two.
    module.url = setting(WebModlesVC::kWebServerSetting) + std::string(kHistoryPath);
    module.title = "更新历史";
    auto web = ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module);
    // Without a page from the opener nothing is pushed, though the navigation bar has already been
    // shown.
    if (!web) return;
    web->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(web, true);
}

// --- Table ------------------------------------------------------------------------------

int KQ_AboutViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> KQ_AboutViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath&) {
    // A new cell is built on each request; the "about" identifier is not used to look one up, so
    // the settings are read afresh each time.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "about");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    const ui::Float width = ui::Screen::main().bounds().width();

    auto icon = std::make_shared<ui::ImageView>(ui::Image::named("app_icon.png"));
    // Without the image the icon takes no room: its frame ends at y 20 and the version moves up to
    // 30. With an icon 60 high the version would start at 90.
    const ui::Size iconSize = icon->image() ? icon->image()->size() : ui::Size{0, 0};
    icon->setFrame(ui::Rect((width - iconSize.width) / 2, 20, iconSize.width, iconSize.height));
    content->addSubview(icon);

    auto version = grayLabel(ui::Rect(0, icon->frame().maxY() + 10, width, 25), versionText());
    version->setTextAlignment(ui::TextAlignment::Center);
    content->addSubview(version);

    const ui::Float textWidth = width - 10;
    // Measured with the label's own font and width, because the label gets exactly this height;
    // changing one without the other cuts the text or leaves a gap. 999 is the most height the
    // measurement may use.
    const ui::Size needed = ui::TextMeasurer::shared().boundingRect(kDescription, ui::Font::systemFont(16), {textWidth, 999}).size;
    auto description = grayLabel(ui::Rect(5, version->frame().maxY() + 30, textWidth, needed.height), kDescription);
    description->setNumberOfLines(0);
    content->addSubview(description);

    auto group = grayLabel(ui::Rect(5, description->frame().maxY() + 30, textWidth, 20),
                           "客服QQ群: " + setting(kGroupNumberSetting));
    content->addSubview(group);

    auto phoneTitle = grayLabel(ui::Rect(5, group->frame().maxY() + 10, 80, 20), "联系电话: ");
    content->addSubview(phoneTitle);
    // Runs from the end of the title to 5 points before the right edge: on a screen 375 wide the
    // title ends at 85, so the number gets 375 - 5 - 85 = 285 points.
    const ui::Rect phoneFrame(phoneTitle->frame().maxX(), phoneTitle->frame().y(),
                              width - 5 - phoneTitle->frame().maxX(), 20);
    auto phone = grayLabel(phoneFrame, setting(kServicePhoneSetting));
    phone->setTextColor(ui::Color::blue());
    content->addSubview(phone);
    // The label only draws the number; this control on the same frame takes the tap. It has no
    // text of its own, hence the accessibility label.
    auto dial = std::make_shared<ui::Control>(phoneFrame);
    dial->setAccessibilityLabel(setting(kServicePhoneSetting));
    // Shared by both handlers below. The screen owns the table and through it this cell, so a
    // strong capture would keep the screen alive.
    std::weak_ptr<KQ_AboutViewController> weak = sharedAs<KQ_AboutViewController>();
    dial->addTarget(dial, [weak] {
        if (auto self = weak.lock()) self->callphone();
    }, ui::ControlEvents::TouchUpInside);
    content->addSubview(dial);

    auto address = grayLabel(ui::Rect(5, phoneTitle->frame().maxY() + 10, textWidth, 40),
                             "地址: " + setting(kOperatorAddressSetting));
    address->setNumberOfLines(0);
    content->addSubview(address);

    auto history = std::make_shared<ui::Button>(ui::Rect(5, address->frame().maxY() + 10, textWidth, 40));
    history->setTitle("更新历史>>>", ui::ControlState::Normal);
    history->setTitleColor(ui::Color::rgb(71, 201, 188), ui::ControlState::Normal);
    history->setTitleColor(ui::Color::rgb(31, 126, 47), ui::ControlState::Highlighted);
    history->addTarget(history, [weak] {
        if (auto self = weak.lock()) self->controlWeb();
    }, ui::ControlEvents::TouchUpInside);
    content->addSubview(history);
    return cell;
}

ui::Float KQ_AboutViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return ui::Screen::main().bounds().height() - 64;
}
// Close to zero but not zero, because a grouped table in UIKit takes a height of 0 as a request
// for its default spacing.
ui::Float KQ_AboutViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.1; }
ui::Float KQ_AboutViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }
