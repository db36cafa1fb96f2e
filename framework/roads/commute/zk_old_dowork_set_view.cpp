/*
 * Builds and drives the panel that shows the home and company addresses and lets the user ask to
 * change them. create() makes the object, then build() stacks the pieces from top to bottom, with
 * contentOffset_ as the running height where the next piece starts. Later the screen passes names
 * and the reminder's state in through the update methods, and taps go out through the weakly held
 * delegate. The wait cover is built with the rest but joins the view tree only from
 * startWaitAnimation() to stopWaitAnimation(). contentOffset_ stays in use after building, because
 * updateUI() moves the rows by changing it.
 */
#include "framework/roads/commute/zk_old_dowork_set_view.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size, const char* colour) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setText(text);
    made->setFont(ui::Font::systemFont(size));
    made->setTextColor(hex(colour));
    made->setTextAlignment(ui::TextAlignment::Center);
    return made;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame) {
    auto made = std::make_shared<ui::View>(frame);
    made->setBackgroundColor(hex("f0efef"));
    return made;
}

}  // namespace

// Two steps, because build() calls shared_from_this() for the fields' delegate and the close
// button, and that works only once a shared_ptr owns the panel; the constructor is too early.
std::shared_ptr<ZKOldDoworkSetView> ZKOldDoworkSetView::create(const ui::Rect& frame) {
    std::shared_ptr<ZKOldDoworkSetView> panel(new ZKOldDoworkSetView(frame));
    panel->build();
    return panel;
}

ZKOldDoworkSetView::ZKOldDoworkSetView(const ui::Rect& frame) : ui::View(frame) {
    h_ = ZKOldSharedInterface::getScaleForViewWidth();
    v_ = ZKOldSharedInterface::getScaleForViewHeight();
}

void ZKOldDoworkSetView::build() {
    const double w = bounds().width();
    setBackgroundColor(hex("ffffff"));
    addSubview(label(ui::Rect(0, 18 * v_, w, 22 * v_), "常用地址", 22 * v_, "ff4500"));
    // 18 v above the title, its 22 v and 18 v below make 58 v, where the line ends. Another 18 v
    // puts the reminder at 76 v, and its 64 v plus 18 v of space put the rows at 158 v.
    contentOffset_ = 18 * v_ + 18 * v_ + 22 * v_;
    addSubview(line(ui::Rect(16 * h_, contentOffset_ - 1, w - 32 * h_, 1)));
    contentOffset_ += 18 * v_;
    createWarningView();
    contentOffset_ += 18 * v_ + 64 * v_;
    createBottomView();
    drawWaitAnimation();
}

void ZKOldDoworkSetView::createWarningView() {
    const double w = bounds().width() - 32 * h_;
    warningView_ = std::make_shared<ui::View>(ui::Rect(16 * h_, contentOffset_, w, 64 * v_));
    warningView_->setBackgroundColor(hex("f0efef"));
    warningView_->layer().setCornerRadius(5);
    warningView_->layer().setMasksToBounds(true);
    warningView_->layer().setBorderWidth(1);
    warningView_->layer().setBorderColor(hex("cbcccc"));
    // "设置“家”和“公司”后": the quoted names larger and in the accent colour.
    ui::AttributedString first("设置“家”和“公司”后");
    // The ranges are start and count in characters, not UTF-8 bytes: 0–1, 2–4 with the quotes, 5,
    // 6–9 with the quotes, and 10. Together they cover all 11 characters without a gap, so a
    // changed text needs all five calls worked out again.
    const auto plain = [&](std::size_t from, std::size_t count) {
        first.addFont({from, count}, ui::Font::systemFont(15));
        first.addForegroundColor({from, count}, hex("595959"));
    };
    const auto marked = [&](std::size_t from, std::size_t count) {
        first.addFont({from, count}, ui::Font::systemFont(19));
        first.addForegroundColor({from, count}, hex("ff4500"));
    };
    plain(0, 2);
    marked(2, 3);
    plain(5, 1);
    marked(6, 4);
    plain(10, 1);
    auto top = std::make_shared<ui::Label>(ui::Rect(0, 14 * v_ - 2, w, 23 * v_));
    top->setTextAlignment(ui::TextAlignment::Center);
    top->setAttributedText(first);
    warningView_->addSubview(top);
    // Placed from the bottom edge: 64 v less a 14 v margin and its own 15 v starts it at 35 v.
    warningView_->addSubview(label(ui::Rect(0, 64 * v_ - 14 * v_ - 15 * v_, w, 15 * v_), "才能使用上下班路况服务哦!",
                                   15 * v_, "595959"));
    addSubview(warningView_);
}

// The tag is what textFieldDidBeginEditing() tells the fields apart by, so it must be 1 for home
// and 2 for the company. The title sits in the field's left view, 48 h wide, with a one-point edge
// on its right; its 34 h height matches the frames createBottomView() passes.
std::shared_ptr<ui::TextField> ZKOldDoworkSetView::field(const ui::Rect& frame, int tag, const std::string& title) {
    auto made = std::make_shared<ui::TextField>(frame);
    made->setBackgroundColor(hex("f0efef"));
    made->setTextColor(hex("595959"));
    made->setTintColor(hex("595959"));
    made->setFont(ui::Font::systemFont(14 * v_));
    made->layer().setCornerRadius(10);
    made->layer().setMasksToBounds(true);
    made->layer().setBorderWidth(1);
    made->layer().setBorderColor(hex("cbcccc"));
    made->setBorderStyle(ui::TextBorderStyle::Line);
    made->setTag(tag);
    made->setPlaceholder(std::string(kPlaceholder));
    made->setDelegate(std::dynamic_pointer_cast<ZKOldDoworkSetView>(shared_from_this()));
    auto left = label(ui::Rect(0, 0, 48 * h_, 34 * h_), title, 14 * v_, "595959");
    auto edge = std::make_shared<ui::View>(ui::Rect(48 * h_ - 1, 0, 1, 34 * h_));
    edge->setBackgroundColor(hex("cbcccc"));
    left->addSubview(edge);
    made->setLeftView(left);
    made->setLeftViewMode(ui::TextFieldViewMode::Always);
    return made;
}

// Lays out the rows inside their own container, so that updateUI() can move them all with one
// frame. Row heights are in h and the gaps in v, which puts the second row at 18 v + 34 h.
void ZKOldDoworkSetView::createBottomView() {
    const double w = bounds().width();
    bottomView_ = std::make_shared<ui::View>(ui::Rect(0, contentOffset_, w, 166 * v_));
    bottomView_->setBackgroundColor(ui::Color::clear());
    // The icon spans 22 h to 56 h and the field starts at 62 h, 6 h further. Its width of w − 78 h
    // ends it 16 h before the panel's right edge.
    const double fieldX = 16 * h_ + 12 * h_ + 34 * h_;
    const double fieldWidth = w - (34 * h_ + 32 * h_ + 12 * h_);
    const auto icon = [&](const char* name, double y) {
        auto view = std::make_shared<ui::ImageView>(ZKOldSharedInterface::getBundleImage(name));
        view->setFrame(ui::Rect(16 * h_ + 6 * h_, y, 34 * h_, 32 * h_));
        bottomView_->addSubview(view);
    };
    icon("DoworkSet_home", 0);
    homeField_ = field(ui::Rect(fieldX, 0, fieldWidth, 34 * h_), 1, "住宅");
    bottomView_->addSubview(homeField_);
    icon("DoworkSet_company", 18 * v_ + 34 * h_);
    companyField_ = field(ui::Rect(fieldX, 18 * v_ + 34 * h_, fieldWidth, 34 * h_), 2, "公司");
    bottomView_->addSubview(companyField_);
    // Measured from the bottom of the 166 v container: the button starts at 124 v, leaving 14 v
    // under its 28 v, and the line is 18 v above it at 106 v.
    bottomView_->addSubview(line(ui::Rect(16 * h_, 166 * v_ - 14 * v_ - 28 * v_ - 18 * v_, w - 32 * h_, 1)));
    auto close = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect((w - 74 * h_) / 2, 166 * v_ - 14 * v_ - 28 * v_, 74 * h_, 28 * v_));
    close->setImage(ZKOldSharedInterface::getBundleImage("Dowork_closeBtn"), ui::ControlState::Normal);
    close->setImage(ZKOldSharedInterface::getBundleImage("Dowork_closeBtn_pre"), ui::ControlState::Highlighted);
    close->setAccessibilityLabel("关闭");
    // Weak, because the panel owns the button through bottomView_; a strong reference in the
    // button's action would make the panel keep itself alive.
    std::weak_ptr<ZKOldDoworkSetView> weak = std::dynamic_pointer_cast<ZKOldDoworkSetView>(shared_from_this());
    close->addTarget(shared_from_this(), [weak] {
        if (auto panel = weak.lock()) panel->closeBtnAction();
    }, ui::ControlEvents::TouchUpInside);
    bottomView_->addSubview(close);
    addSubview(bottomView_);
}

// Only builds the cover, its indicator and its label; nothing is added to the panel here. build()
// runs it once, so updateWaitAnimationTitle() has a label to write to before the first wait.
void ZKOldDoworkSetView::drawWaitAnimation() {
    const ui::Rect b = bounds();
    waitView_ = std::make_shared<ui::View>(b);
    waitView_->setBackgroundColor(ui::Color::black());
    waitView_->setAlpha(0.3);
    waitIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    waitIndicator_->setFrame(ui::Rect((b.width() - 44) / 2, (b.height() - 44) / 2, 44, 44));
    waitView_->addSubview(waitIndicator_);
    waitLabel_ = std::make_shared<ui::Label>(ui::Rect(0, (b.height() - 44) / 2 + 44, b.width(), 21));
    waitLabel_->setBackgroundColor(ui::Color::clear());
    waitLabel_->setTextAlignment(ui::TextAlignment::Center);
    waitLabel_->setTextColor(ui::Color::white());
    waitLabel_->setFont(ui::Font::systemFont(16));
    waitView_->addSubview(waitLabel_);
}

void ZKOldDoworkSetView::updateHomeAddress(const std::optional<std::string>& name) { homeField_->setText(name.value_or("")); }

void ZKOldDoworkSetView::updateCompanyAddress(const std::optional<std::string>& name) {
    companyField_->setText(name.value_or(""));
}

// The shift is relative to the current contentOffset_, so call this only when the state changes:
// false takes the rows from 158 v to 76 v, true brings them back, but a second false in a row
// would move them up again. The panel must have its new frame first, as the rows' width and the
// cover's size are read from bounds().
void ZKOldDoworkSetView::updateUI(bool showsReminder) {
    const double shift = 18 * v_ + 64 * v_;
    if (showsReminder) {
        if (!warningView_->superview()) addSubview(warningView_);
        contentOffset_ += shift;
    } else {
        warningView_->removeFromSuperview();
        contentOffset_ -= shift;
    }
    bottomView_->setFrame(ui::Rect(0, contentOffset_, bounds().width(), 166 * v_));
    // The cover keeps to the panel's size.
    waitView_->setFrame(bounds());
}

// The running indicator marks a wait in progress, so a second start does nothing. The frames are
// set again because the panel may have been resized since the last wait, and adding the cover last
// puts it over the fields and the button.
void ZKOldDoworkSetView::startWaitAnimation() {
    if (!waitView_) drawWaitAnimation();
    if (waitIndicator_->isAnimating()) return;
    waitView_->setFrame(bounds());
    waitIndicator_->setFrame(ui::Rect((bounds().width() - 44) / 2, (bounds().height() - 44) / 2, 44, 44));
    waitIndicator_->startAnimating();
    addSubview(waitView_);
}

// Does nothing unless a wait is running, so a fetch that was started without the cover can call it
// too. The cover is kept for the next start.
void ZKOldDoworkSetView::stopWaitAnimation() {
    if (!waitView_ || !waitIndicator_->isAnimating()) return;
    waitIndicator_->stopAnimating();
    waitView_->removeFromSuperview();
}

bool ZKOldDoworkSetView::isWaiting() const { return waitView_ && waitView_->superview() && waitIndicator_->isAnimating(); }

void ZKOldDoworkSetView::updateWaitAnimationTitle(const std::string& title) { waitLabel_->setText(title); }

// The panel does not remove itself; taking it off the screen is left to the delegate, and without
// one the tap has no effect.
void ZKOldDoworkSetView::closeBtnAction() {
    if (auto screen = delegate()) screen->ZKOldDoworkSetView_didCloseBtn();
}

void ZKOldDoworkSetView::textFieldDidBeginEditing(ui::TextField& field) {
    // Read-only: the focus goes at once, so no keyboard shows.
    field.resignFirstResponder();
    // Locked once and held, so the screen stays alive for the whole call. A field with another tag
    // is ignored.
    auto screen = delegate();
    if (!screen) return;
    if (field.tag() == 1) screen->ZKOldDoworkSetView_didHomeTextFiled();
    else if (field.tag() == 2) screen->ZKOldDoworkSetView_didCompanyTextFiled();
}
