/*
 * Supplies the table, reusable cells, switch placement, footer and page pushes on which the
 * settings screens build. The table is created on first request, whether by viewDidLoad() or by a
 * subclass, and later calls return the same one.
 */
#include "app/chat/frame/settings/settings_table_screen.h"

#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"

std::shared_ptr<ui::TableView> SettingsTableScreen::tableView() {
    if (!tableView_) {
        tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
        tableView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        auto self = sharedAs<SettingsTableScreen>();
        // The screen owns the table, so the table gets only weak pointers back; strong ones would
        // keep both alive.
        tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    }
    return tableView_;
}

void SettingsTableScreen::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->addSubview(tableView());
}

// The style applies only to a newly made cell. A reused one keeps its old text, accessory and
// subviews, so callers must reset what they do not set.
std::shared_ptr<ui::TableViewCell> SettingsTableScreen::cell(ui::TableView& table, ui::TableViewCellStyle style) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(style, "Cell");
    return cell;
}

void SettingsTableScreen::placeSwitch(ui::TableViewCell& cell, const std::shared_ptr<ui::Switch>& control) {
    cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    // Only the position changes; the switch keeps its own size. With a table 320 wide and a switch
    // of 51 by 31, x is 320 - 10 - 51 = 259 and y is (50 - 31) / 2 = 9.5.
    const ui::Size size = control->frame().size;
    control->setFrame(ui::Rect(tableView()->bounds().size.width - 10 - size.width, (kRowHeight - size.height) / 2,
                               size.width, size.height));
    cell.contentView()->addSubview(control);
}

std::shared_ptr<ui::View> SettingsTableScreen::makeFooter(ui::Float width, ui::Color colour, const std::string& title,
                                                          std::shared_ptr<ui::Button>* button) {
    auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, kFooterHeight));
    footer->setBackgroundColor(ui::Color::clear());
    auto line = std::make_shared<ui::View>(ui::Rect(10, 0, width - 10, 0.5));
    line->setBackgroundColor(ui::Color::lightGray());
    footer->addSubview(line);
    auto made = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(40, 20, width - 80, 40));
    made->setBackgroundColor(colour);
    made->setTitle(title, ui::ControlState::Normal);
    made->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    footer->addSubview(made);
    // The button is also handed out so the caller can attach its action; passing null is allowed
    // when it is not needed.
    if (button) *button = made;
    return footer;
}

void SettingsTableScreen::pushPage(const std::shared_ptr<ui::ViewController>& page) {
    // A null page, or a screen outside a navigation controller, makes this do nothing.
    if (!page) return;
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
