/*
 * Builds a bar of three picture buttons and turns a tap into one of three delegate calls, chosen
 * by the button's tag. A tap does not change the selection: pictures and title colours change in
 * setSelectedIndex, which the constructor calls once and the bar's user must call afterwards. The
 * buttons find their bar through the view tree, so they have to stay its direct subviews.
 */
#include "app/shell/main_tool_bar_view.h"

#include <string>

#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace {

std::shared_ptr<ui::Label> makeTitleLabel(const std::string& text) {
    auto label = std::make_shared<ui::Label>(
        ui::Rect(0, 0, MainToolBarView::kLabelWidth, MainToolBarView::kLabelHeight));
    label->setText(text);
    label->setFont(ui::Font::systemFont(MainToolBarView::kLabelFontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(MainToolBarView::kTitleColor);
    return label;
}

std::shared_ptr<ui::Button> makeEntry(int tag, std::string_view image, const std::string& title) {
    auto button = std::make_shared<ui::Button>(
        ui::Rect(0, 0, MainToolBarView::kButtonSize, MainToolBarView::kButtonSize));
    button->setTag(tag);
    button->setImage(ui::Image::named(image), ui::ControlState::Normal);
    button->setBackgroundColor(ui::Color::clear());
    // The entry has only a picture: its title names it for the console and
    // the drivers.
    button->setAccessibilityLabel(title);
    // Through the superview, so a button kept elsewhere never reaches a bar
    // that is gone.
    button->addAction(
        [](ui::Control& sender) {
            // The cast gives null when the button has no superview or sits in another kind of
            // view, and the tap is then ignored.
            if (auto bar = std::dynamic_pointer_cast<MainToolBarView>(sender.superview()))
                bar->didTapButton(static_cast<ui::Button&>(sender));
        },
        ui::ControlEvents::TouchUpInside);
    return button;
}

}  // namespace

MainToolBarView::MainToolBarView(const ui::Rect& frame) : ui::View(frame) { initSubviews(); }

MainToolBarView::~MainToolBarView() = default;

void MainToolBarView::initSubviews() { initNewSubViews(); }

// The labels come first because each button takes its accessibility text from its label.
void MainToolBarView::initNewSubViews() {
    leftLabel_ = makeTitleLabel("我的生活");
    indexLabel_ = makeTitleLabel("主页");
    rightLabel_ = makeTitleLabel("城市服务");
    leftButton_ = makeEntry(kLeftTag, kLeftImage, leftLabel_->text());
    indexButton_ = makeEntry(kIndexTag, kIndexImage, indexLabel_->text());
    rightButton_ = makeEntry(kRightTag, kRightImage, rightLabel_->text());

    setBackgroundColor(kBackgroundColor);

    // The width is read once, during construction, so this code does not move the buttons if the
    // bar is resized later. A bar 320 wide puts the centres at 40, 160 and 280, with the vertical
    // centre at 25 whatever the frame's height.
    const ui::Float width = bounds().size.width;
    const ui::Float middle = kHeight / 2;
    leftButton_->setCenter(ui::Point(kSideCentre, middle));
    indexButton_->setCenter(ui::Point(width / 2, middle));
    rightButton_->setCenter(ui::Point(width - kSideCentre, middle));
    addSubview(leftButton_);
    addSubview(indexButton_);
    addSubview(rightButton_);

    // Has to follow the creation of the buttons and labels, which setSelectedIndex uses without a
    // null test.
    setSelectedIndex(kIndexTag);
}

void MainToolBarView::setSelectedIndex(int index) {
    // Without this early return an unknown value would match no tag and leave the three entries
    // looking unselected.
    if (index != kLeftTag && index != kIndexTag && index != kRightTag) return;
    const auto show = [index](const std::shared_ptr<ui::Button>& button, const std::shared_ptr<ui::Label>& label,
                              int tag, std::string_view plain, std::string_view selected) {
        // The same index is compared with each entry's own tag, so one call both marks the new
        // entry and clears the old one. For 102 the right entry turns on and the other two go
        // plain.
        const bool on = index == tag;
        button->setImage(ui::Image::named(on ? selected : plain), ui::ControlState::Normal);
        label->setTextColor(on ? kSelectedTitleColor : kTitleColor);
    };
    show(leftButton_, leftLabel_, kLeftTag, kLeftImage, kLeftSelectedImage);
    show(indexButton_, indexLabel_, kIndexTag, kIndexImage, kIndexSelectedImage);
    show(rightButton_, rightLabel_, kRightTag, kRightImage, kRightSelectedImage);
}

void MainToolBarView::didTapButton(ui::Button& button) {
    platform::logDebug(std::to_string(button.tag()));
    // Locked once and held in a local, so the delegate cannot be destroyed while its method runs.
    auto target = delegate();
    if (!target) return;
    switch (button.tag()) {
        case kIndexTag: target->didTapIndex(); break;
        case kLeftTag: target->didTapLeft(); break;
        case kRightTag: target->didTapRight(); break;
        default: break;
    }
}
