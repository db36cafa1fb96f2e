/*
 * Shows a sheet with a picker and a Cancel and Done toolbar that slides up from the bottom of the
 * screen. It is built in two steps: the constructor makes the views, then wire() attaches the
 * callbacks, which need a shared pointer to the finished object. show() puts the sheet in the key
 * window; Cancel and Done slide it down and remove it once the slide is over. The picker's choice
 * is stored as it changes and goes to the delegate only on Done.
 */
#include "app/common/rnt_picker_view.h"

#include <cmath>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/color.h"
#include "platform/ui/event.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

constexpr ui::Color kTitleColor = ui::Color::rgb(73, 73, 73);

}  // namespace

std::shared_ptr<RNTPickerView> RNTPickerView::initWithStringArr(std::vector<std::string> items,
                                                                const std::string& title) {
    // A sheet made without this function would have no working buttons, rows or tap, as wire() is
    // what connects them; it cannot run inside the constructor, where no shared pointer exists
    // yet.
    auto sheet = std::make_shared<RNTPickerView>(std::move(items), title);
    sheet->wire();
    return sheet;
}

RNTPickerView::RNTPickerView(std::vector<std::string> items, const std::string& title)
    : ui::View(ui::Screen::main().bounds()), dataArray_(std::move(items)), title_(title) {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.size.width, H = screen.size.height;
    // Half the screen width for the picker plus the toolbar, with any fraction of a point dropped.
    bottomHeight_ = static_cast<int>(W / 2 + kToolbarHeight);
    // Row 0 is what Done reports when the picker has not announced another choice.
    selectIndex_ = 0;

    // Starts just below the screen's bottom edge, where show() slides it up from and hide()
    // returns it to.
    bottomV_ = std::make_shared<ui::View>(ui::Rect(0, H, W, bottomHeight_));
    bottomV_->setBackgroundColor(ui::Color::white());
    addSubview(bottomV_);

    toolbar_ = std::make_shared<ui::Toolbar>(ui::Rect(0, 0, W, kToolbarHeight));
    bottomV_->addSubview(toolbar_);

    pickerV_ = std::make_shared<ui::PickerView>(ui::Rect(0, kToolbarHeight, W, bottomHeight_ - kToolbarHeight));
    bottomV_->addSubview(pickerV_);
}

// What needs the sheet as a shared object: the bar items' actions, the
// picker's data source and delegate, the tap recogniser.
void RNTPickerView::wire() {
    auto self = std::static_pointer_cast<RNTPickerView>(this->self());
    // The sheet owns the toolbar, the picker and the recogniser, so their callbacks hold it
    // weakly; a strong capture would keep it alive for good.
    std::weak_ptr<RNTPickerView> weak = self;

    auto titleLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, 150, kToolbarHeight));
    titleLabel->setText(title_);
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    titleLabel->setFont(ui::Font::systemFont(16));
    titleLabel->setTextColor(kTitleColor);

    auto cancel = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel);
    cancel->setTarget(self, ui::BarButtonItem::PlainAction([weak] {
                          if (auto s = weak.lock()) s->cancelClick();
                      }));
    auto done = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done);
    done->setTarget(self, ui::BarButtonItem::PlainAction([weak] {
                        if (auto s = weak.lock()) s->OKClick();
                    }));
    // The flexible spaces share the leftover width and so spread Cancel, the title and Done across
    // the bar.
    toolbar_->setItems({ui::BarButtonItem::flexibleSpace(), cancel, ui::BarButtonItem::flexibleSpace(),
                        ui::BarButtonItem::withCustomView(titleLabel), ui::BarButtonItem::flexibleSpace(), done,
                        ui::BarButtonItem::flexibleSpace()});

    pickerV_->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(self));
    pickerV_->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(self));

    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->addTarget(self, [weak](ui::GestureRecognizer& recognizer) {
        auto s = weak.lock();
        if (s && recognizer.state() == ui::GestureRecognizerState::Recognized) s->tapClick();
    });
    // Lets gestureRecognizerShouldReceiveTouch below keep touches on the panel away from this
    // recogniser.
    tap_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    addGestureRecognizer(tap_);
}

void RNTPickerView::show() {
    auto window = ui::Application::shared().keyWindow();
    // Without a window the sheet stays hidden and the delegate hears nothing.
    if (!window) {
        platform::logWarning("RNTPickerView: no key window to show in");
        return;
    }
    // From here the window holds the sheet, so the caller may let go of its own pointer.
    window->addSubview(self());
    const ui::Rect screen = ui::Screen::main().bounds();
    auto bottom = bottomV_;
    const ui::Float height = bottomHeight_;
    ui::View::animate(kSlideDuration, [bottom, screen, height] {
        bottom->setFrame(ui::Rect(0, screen.size.height - height, screen.size.width, height));
    });
}

void RNTPickerView::hide() {
    const ui::Rect screen = ui::Screen::main().bounds();
    auto bottom = bottomV_;
    const ui::Float height = bottomHeight_;
    ui::View::animate(kSlideDuration, [bottom, screen, height] {
        bottom->setFrame(ui::Rect(0, screen.size.height, screen.size.width, height));
    });
    // The window keeps the sheet alive until then.
    std::weak_ptr<ui::View> weak = self();
    // Removal waits as long as the slide lasts; done at once, it would take the panel away before
    // it could be seen moving. A sheet that is already gone is skipped.
    platform::RunLoop::main().postAfter(kSlideDuration, [weak] {
        if (auto s = weak.lock()) s->removeFromSuperview();
    });
}

void RNTPickerView::cancelClick() {
    // Blocks further touches during the slide, so a second tap on Done cannot report the choice
    // twice.
    setUserInteractionEnabled(false);
    hide();
}

void RNTPickerView::OKClick() {
    cancelClick();
    // The delegate is called while the sheet is still sliding, since removal is only posted for
    // later. With an empty list the index sent is still 0, so the receiver must check it against
    // its own items.
    if (auto d = delegate()) d->RNTPickerViewDidSelectIndex(selectIndex_);
}

int RNTPickerView::pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) {
    return component == 0 ? static_cast<int>(dataArray_.size()) : 0;
}

std::optional<std::string> RNTPickerView::pickerViewTitleForRow(ui::PickerView&, int row, int) {
    // The negative case is ruled out before the cast, which would turn it into a huge unsigned
    // number.
    if (row < 0 || static_cast<std::size_t>(row) >= dataArray_.size()) return std::nullopt;
    return dataArray_[static_cast<std::size_t>(row)];
}

void RNTPickerView::pickerViewDidSelectRow(ui::PickerView&, int row, int) {
    selectIndex_ = row;
    platform::logDebug(std::to_string(row));
}

bool RNTPickerView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) {
    // The point is taken in the panel's own coordinates, the same ones its bounds use, so the test
    // holds wherever the panel stands. A touch on the panel is refused, leaving it to the toolbar
    // and picker.
    const ui::Point p = touch.locationInView(bottomV_.get());
    return !bottomV_->bounds().contains(p);
}
