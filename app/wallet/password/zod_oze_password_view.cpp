#include "app/wallet/password/zod_oze_password_view.h"

#include <algorithm>

#include "platform/ui/image.h"

namespace {

bool onlyDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ui::Rect ZodOzePasswordView::screenFrame(ui::Float width) {
    return ui::Rect(25, 60, width - 50, (width - 35) / kLength);
}

std::shared_ptr<ZodOzePasswordView> ZodOzePasswordView::initWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<ZodOzePasswordView>(frame);
    view->field_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(view));
    return view;
}

ZodOzePasswordView::ZodOzePasswordView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::white());
    const ui::Float width = frame.width(), height = frame.height();
    // The field lies under the boxes and draws nothing visible: its hidden
    // text is the entry, the boxes mirror only its length, and a tap on the
    // view reaches it and brings the keyboard back.
    field_ = std::make_shared<ui::TextField>(ui::Rect(0, 0, width, height));
    field_->setSecureTextEntry(true);
    field_->setKeyboardType(ui::KeyboardType::NumberPad);
    field_->setTextColor(ui::Color::clear());
    field_->setBorderStyle(ui::TextBorderStyle::None);
    field_->setTintColor(ui::Color::clear());
    addSubview(field_);
    for (int i = 0; i < kLength; ++i) {
        auto box = std::make_shared<ui::ImageView>(ui::Rect(i * width / kLength, 0, (width + 10) / kLength, height));
        box->setTag(kFirstBoxTag + i);
        box->setUserInteractionEnabled(false);
        box->setContentMode(ui::ContentMode::Center);
        box->layer().setBorderWidth(2);
        box->layer().setBorderColor(kBoxBorder);
        addSubview(box);
        boxes_[static_cast<std::size_t>(i)] = box;
    }
}

std::shared_ptr<ui::ImageView> ZodOzePasswordView::box(int index) const {
    if (index < 0 || index >= kLength) return nullptr;
    return boxes_[static_cast<std::size_t>(index)];
}

void ZodOzePasswordView::clear() {
    field_->setText("");
    showFilled(0);
}

void ZodOzePasswordView::showFilled(std::size_t count) {
    const auto filled = ui::Image::named(kFilledBox);
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setImage(i < count ? filled : nullptr);
}

bool ZodOzePasswordView::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::Range range,
                                                                const std::string& replacement) {
    // A payment password is six digits: a pasted or typed change holding
    // anything else is refused whole, as is one past six characters.
    if (!onlyDigits(replacement)) return false;
    const std::size_t length = range.location + replacement.size();
    if (length > static_cast<std::size_t>(kLength)) return false;
    showFilled(length);
    if (length == static_cast<std::size_t>(kLength)) {
        std::string entry = field.text();
        const std::size_t from = std::min(range.location, entry.size());
        entry.replace(from, std::min(range.length, entry.size() - from), replacement);
        if (auto d = delegate()) d->zodozePasswordCompleteWithPassword(entry);
    }
    return true;
}
