#include "app/shell/home/side_custom_view.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

SideCustomView::SideCustomView(const ui::Rect& frame) {
    setFrame(frame);
    titleArray_ = {"朋友群", "政务厅", "Daxley", "Pommet", "我的E天", "哎呦Vimbo",
                   "同城购", "云支付", "Quenmar", "爱旅游", "Vimbo城管", "查询"};
    imageArray_ = {"side_pyq", "side_zwt", "side_dxl", "side_zvq", "side_e",    "side_ayw",
                   "side_tcg", "side_ypay", "side_qnm", "side_alx", "side_Vimbocg", "side_search"};
}

void SideCustomView::items(int count, ItemHandler completion) {
    numbers_ = count;
    handler_ = std::move(completion);
    layoutButtons();
}

void SideCustomView::layoutButtons() {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    const ui::Float w = bounds().width(), h = bounds().height();
    const ui::Float side = (h - 220) / 6;
    const int rows = numbers_ / 2;
    // Half of what a column offers a title beyond its picture's width.
    const ui::Float columnPitch = w / 4 + w / 6;
    const ui::Float titleSpare = std::max<ui::Float>(0, (columnPitch - kTitleGap - side) / 2);
    auto self = std::static_pointer_cast<SideCustomView>(shared_from_this());
    auto add = [&](int tag, const ui::Rect& frame, const std::string& image, const std::string* title) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(frame);
        button->setTag(tag);
        button->setBackgroundImage(ui::Image::named(image), ui::ControlState::Normal);
        if (title) {
            button->setTitle(*title, ui::ControlState::Normal);
            button->titleLabel()->setFont(ui::Font::systemFont(kTitleFontSize));
            // A title may be wider than its picture: it takes the room of
            // its column, centred under the picture, and is shown whole; one
            // that still does not fit is cut at its end.
            button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
            button->setTitleEdgeInsets({side + 10, -titleSpare, 0, -titleSpare});
        }
        // Runs only while the panel lives (the owner is held weakly).
        button->addTarget(self, [this, tag](ui::Control&) { buttonAction(tag); }, ui::ControlEvents::TouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < rows; ++j) {
            const int index = j + i * rows;
            if (index >= static_cast<int>(titleArray_.size())) continue;
            const ui::Float cx = w / 6 + w / 8 + i * (w / 4 + w / 6);
            const ui::Float cy = (h - 220) / 12 + 54 + j * (side + 20);
            add(kFirstTag + index, {cx - side / 2, cy - side / 2, side, side}, imageArray_[static_cast<size_t>(index)],
                &titleArray_[static_cast<size_t>(index)]);
        }
    add(kFirstTag + numbers_, {w - kArrowSide, h - kArrowSide, kArrowSide, kArrowSide}, kArrowImage, nullptr);
}

void SideCustomView::buttonAction(int tag) {
    if (auto d = delegate_.lock()) d->sideViewDidSelectItem(tag);
    if (handler_) handler_(tag);
}
