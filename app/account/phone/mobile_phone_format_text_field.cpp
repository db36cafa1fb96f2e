/*
 * Regroups a phone number in 3-4-4 digits while it is typed. Each editing event strips the text to
 * digits, cuts it to kMaxDigits and puts the spaces back, carrying the cursor through these steps
 * so that it stays at the same digit. Fields have to come from create, because the constructor
 * alone sets neither the delegate nor the editing handler.
 */
#include "app/account/phone/mobile_phone_format_text_field.h"

#include "app/common/kt_tool.h"

std::shared_ptr<MobilePhoneFormatTextField> MobilePhoneFormatTextField::create(const ui::Rect& frame) {
    auto field = std::make_shared<MobilePhoneFormatTextField>(frame);
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(field));
    std::weak_ptr<MobilePhoneFormatTextField> weak = field;
    field->addTarget(
        field, [weak] {
            if (auto self = weak.lock()) self->reformatAsPhoneNumber();
        },
        ui::ControlEvents::EditingChanged);
    return field;
}

MobilePhoneFormatTextField::MobilePhoneFormatTextField(const ui::Rect& frame) : ui::TextField(frame) {}

std::string MobilePhoneFormatTextField::removeNonDigits(std::string_view text, std::size_t& cursor) {
    return KTTool::removeNonDigits(text, cursor);
}

std::string MobilePhoneFormatTextField::insertSpacesEveryFourDigitsIntoString(std::string_view digits,
                                                                              std::size_t& cursor) {
    const std::size_t original = cursor;
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Spaces go before digits 3, 7 and 11, counted from 0, so "13812345678" becomes "138 1234
        // 5678".
        if (i % 4 == 3) {
            out += ' ';
            // Compared with the original cursor, not the growing one: a cursor at 5 passes only
            // the space before digit 3 and moves to 6.
            if (i < original) ++cursor;
        }
        out += digits[i];
    }
    return out;
}

std::string MobilePhoneFormatTextField::digits() const {
    std::size_t cursor = 0;
    return removeNonDigits(text(), cursor);
}

void MobilePhoneFormatTextField::reformatAsPhoneNumber() {
    std::size_t cursor = selectedRange().location;
    std::string bare = removeNonDigits(text(), cursor);
    if (bare.size() > kMaxDigits) {
        // A paste or a key beyond the eleventh digit: the first eleven stay.
        bare.resize(kMaxDigits);
        cursor = bare.size();
    }
    const std::string grouped = insertSpacesEveryFourDigitsIntoString(bare, cursor);
    if (grouped != text()) setText(grouped);
    // Set after the text, since replacing the text can move the cursor.
    setSelectedRange(ui::Range(std::min(cursor, grouped.size()), 0));
}
