/*
 * Lets the user choose between two ways of sending, with sendState_ driving the whole table: which
 * section carries the check mark, whether the second section is open, and how tall its last row
 * is. A row tap sets the state and reloads; turning the wheel only rewrites the time text. The
 * label and the wheel are made once and moved into new cells on each reload, so they keep their
 * values. Nothing reaches the delegate until save().
 */
#include "app/notices/notifications/kq_send_type_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "platform/date/date_formatter.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kTextColour = ui::Color::rgb(73, 73, 73);

}  // namespace

KQ_SendTypeViewController::KQ_SendTypeViewController() = default;
KQ_SendTypeViewController::~KQ_SendTypeViewController() = default;

void KQ_SendTypeViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<KQ_SendTypeViewController>();
    // The bar buttons and the wheel hold their closures for as long as they live, and this screen
    // owns the wheel, so a strong capture there would form a cycle and the screen would never be
    // freed.
    std::weak_ptr<KQ_SendTypeViewController> weak = self;
    setTitle("发送时间");
    const ui::Float width = view()->bounds().width();
    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, ui::Screen::main().bounds().height() - 64),
                                                 ui::TableViewStyle::Plain);
    tableview_->setSectionHeaderHeight(0);
    tableview_->setBackgroundColor(kBackground);
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->save();
    }, std::string("保存"));

    // The wheel and the time label must exist before the second section opens, because the cell
    // method uses both without a null check.
    datePicker_ = std::make_shared<ui::DatePicker>(ui::Rect(0, 0, width, kPickerRowHeight));
    datePicker_->setDatePickerMode(ui::DatePickerMode::DateAndTime);
    datePicker_->setBackgroundColor(ui::Color::white());
    datePicker_->addTarget(self, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->chooseDate();
    }, ui::ControlEvents::ValueChanged);
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 10, width, 20));
    timeLabel_->setTextAlignment(ui::TextAlignment::Center);
    // Shows the time the opener set before loading, until the wheel is turned or a row is tapped.
    timeLabel_->setText(time_);
}

void KQ_SendTypeViewController::chooseDate() {
    if (!datePicker_) return;
    // The hours run to 23, so a quarter past nine in the evening ends in "21:15". The text is kept
    // in time_ as well as in the label, which may not exist yet.
    time_ = platform::DateFormatter(kTimeFormat).string(datePicker_->date());
    if (timeLabel_) timeLabel_->setText(time_);
}

void KQ_SendTypeViewController::save() {
    // The delegate is held weakly; if it is gone the choice is dropped, but the screen still pops.
    // The time text is passed in state 0 too, so the receiver must look at the state first.
    if (auto delegate = delegate_.lock())
        delegate->selectedSendState(sendState_, timeLabel_ ? timeLabel_->text() : time_);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

int KQ_SendTypeViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int KQ_SendTypeViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // In state 0 both sections have one title row. In state 1 the second section has three: title,
    // time text and wheel.
    return section == 1 && sendState_ == 1 ? 3 : 1;
}

std::shared_ptr<ui::TableViewCell> KQ_SendTypeViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    const ui::Float width = view()->bounds().width();
    // Row 0 is the title in both sections; rows 1 and 2 occur only in the second section while it
    // is open.
    if (indexPath.row == 0) {
        auto label = std::make_shared<ui::Label>(ui::Rect(10, 10, cell->bounds().width(), 20));
        label->setTag(kTitleTag);
        label->setFont(ui::Font::systemFont(16));
        label->setTextColor(kTextColour);
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setText(indexPath.section == 0 ? "立即发送" : "在指定时间发送");
        cell->contentView()->addSubview(label);
        auto check = std::make_shared<ui::ImageView>(ui::Image::named(kCheckImage));
        // A missing picture counts as size 0 by 0, so the frame sum below still works.
        const ui::Size size = check->image() ? check->image()->size() : ui::Size(0, 0);
        check->setTag(kCheckTag);
        // Placed 20 from the right edge and centred in a 44 high row: with a view 320 wide and a
        // picture 18 by 14, x is 282 and y is 15. The view's width is used because a new cell has
        // not yet been sized to the table.
        check->setFrame(ui::Rect(width - size.width - 20, (44 - size.height) / 2, size.width, size.height));
        // Section numbers and state values match, so they are compared directly: state 1 hides the
        // mark in section 0 and shows it in section 1.
        check->setHidden(indexPath.section != sendState_);
        cell->contentView()->addSubview(check);
    } else if (indexPath.row == 1) {
        // The one label is taken out of the cell of an earlier load first, so it sits in a single
        // cell; the wheel below is handled alike.
        timeLabel_->removeFromSuperview();
        cell->contentView()->addSubview(timeLabel_);
    } else {
        datePicker_->removeFromSuperview();
        cell->contentView()->addSubview(datePicker_);
    }
    return cell;
}

ui::Float KQ_SendTypeViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The tall row matches the wheel's own frame height; other rows are 44, the figure the check
    // mark is centred on.
    return indexPath.section == 1 && indexPath.row == 2 && sendState_ == 1 ? kPickerRowHeight : 44;
}

ui::Float KQ_SendTypeViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_SendTypeViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0.1; }

std::shared_ptr<ui::View> KQ_SendTypeViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 15));
    header->setBackgroundColor(kBackground);
    return header;
}

void KQ_SendTypeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    chooseDate();
    // The state must be set before reloadData, since row count, heights and check marks all read
    // it. Going from 0 to 1 adds the time and wheel rows, and tapping either of those keeps state
    // 1.
    sendState_ = indexPath.section == 0 ? 0 : 1;
    table.reloadData();
}
