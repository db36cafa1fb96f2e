/*
 * Lays out a department's details once, when the view loads, as labels placed over white bands in
 * a scroll view. A running y carries the layout down: each block starts where the measured or
 * fixed height of the one above ends. The record has to be set before the view loads, since
 * setData alone does not rebuild the labels.
 */
#include "app/hall/departments/department_introduction_vc.h"

#include <cmath>

#include "app/hall/hall_records.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_measurer.h"

namespace {

constexpr ui::Float kHeaderHeight = 40;
constexpr ui::Float kRowHeight = 30;

std::shared_ptr<ui::Label> textLabel(ui::Rect frame, const std::string& text, ui::Float size) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setText(text);
    return label;
}

std::shared_ptr<ui::View> band(ui::Rect frame, ui::Color color) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(color);
    return view;
}

}  // namespace

void DepartmentIntroductionVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(kBackground);
    padding_ = 5;
    const ui::Rect bounds = ui::Screen::main().bounds();
    const ui::Float W = bounds.width();
    const ui::Float pad = static_cast<ui::Float>(padding_);
    auto& measurer = ui::TextMeasurer::shared();
    const ui::Font font14 = ui::Font::systemFont(14);
    using HallRecords::text;

    // Starts at 1 so that the line above it stays uncovered, and ends at 41, where the duties
    // begin.
    auto header1 = textLabel(ui::Rect(10, 1, W, kHeaderHeight), "部门工作职责", 15);
    header1->setBackgroundColor(kBackground);
    auto line = band(ui::Rect(0, 0, W, 1), kLineColor);

    const std::string duties = text(data_, "dep_info");
    // The width W - 20 leaves 10 on each side. The height 1e7 is in effect no limit, so long
    // duties are measured in full.
    const ui::Rect dutiesBox = measurer.boundingRect(duties, font14, ui::Size(W - 20, 1e7));
    const ui::Float w1 = dutiesBox.width();
    const ui::Float h1 = dutiesBox.height();
    auto dutiesBand = band(ui::Rect(0, 41, W, h1), ui::Color::white());
    auto dutiesLabel = textLabel(ui::Rect(10, 41, w1, h1), duties, 14);
    dutiesLabel->setBackgroundColor(ui::Color::white());
    dutiesLabel->setNumberOfLines(0);

    // For duties 100 high the second header is at 141, the white band and the first phone row at
    // 181, the second phone row at 211 and the hours at 241.
    ui::Float y = 41 + h1;
    auto header2 = textLabel(ui::Rect(0, y, W, kHeaderHeight), "相关信息", 15);
    header2->setBackgroundColor(kBackground);
    y += kHeaderHeight;
    // The band does not grow with its texts: after two rows of 30 it has 80 left for the hours and
    // the address.
    auto infoBand = band(ui::Rect(0, y, W, kBandHeight), ui::Color::white());
    auto phone = textLabel(ui::Rect(10, y, W - 10, kRowHeight), "部门联系方式：" + text(data_, "dep_phone"), 14);
    y += kRowHeight;
    auto window = textLabel(ui::Rect(10, y, W - pad, kRowHeight), "窗口联系方式：" + text(data_, "win-phone"), 14);
    y += kRowHeight;
    const std::string hours = "窗口工作时间：" + text(data_, "work_time");
    // Rounded up so that a fraction of a point does not cut the last line. The address starts
    // below this height, however many lines the hours take.
    const ui::Float hoursHeight = std::ceil(measurer.boundingRect(hours, font14, ui::Size(W, 1000)).height());
    auto hoursLabel = textLabel(ui::Rect(10, y, W - pad, hoursHeight), hours, 14);
    hoursLabel->setNumberOfLines(0);
    y += hoursHeight;
    const std::string address = "部门联系地址：" + text(data_, "dep_address");
    const ui::Rect addressBox = measurer.boundingRect(address, font14, ui::Size(W - pad, 10000));
    auto addressLabel =
        textLabel(ui::Rect(10, y, std::ceil(addressBox.width()), std::ceil(addressBox.height())), address, 14);
    addressLabel->setNumberOfLines(0);

    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, bounds.width(), bounds.height()));
    // The bands' heights, not the texts': long hours or addresses do not
    // make the page longer.
    scrollView_->setContentSize(ui::Size(W, kHeaderHeight + kHeaderHeight + h1 + 2 * kBandHeight));
    scrollView_->setDirectionalLockEnabled(true);
    // Later subviews lie over earlier ones, so each band comes before its labels. The casts give
    // the list one element type, which the loop needs to deduce it.
    for (const auto& subview : {std::shared_ptr<ui::View>(header1), line, dutiesBand,
                                std::shared_ptr<ui::View>(header2), infoBand, std::shared_ptr<ui::View>(phone),
                                std::shared_ptr<ui::View>(window), std::shared_ptr<ui::View>(hoursLabel),
                                std::shared_ptr<ui::View>(addressLabel), std::shared_ptr<ui::View>(dutiesLabel)})
        scrollView_->addSubview(subview);
    view()->addSubview(scrollView_);
    scrollView_->flashScrollIndicators();
}
