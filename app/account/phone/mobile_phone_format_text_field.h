#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/text_field.h"

// The mobile-number field of the registration, reset and phone-binding
// screens: after every edit its text is the digits it holds, at most 11,
// grouped three, four and four with single blanks ("138 0013 8000"), and the
// cursor stays after the same digit. Digits beyond the eleventh (a long
// paste, a key in a full field) are dropped; letters and signs disappear.
//
// Its own delegate unless a screen takes that role; the formatting does not
// depend on the delegate. Create with create(). Main thread only.
class MobilePhoneFormatTextField : public ui::TextField, public ui::TextFieldDelegate {
public:
    static constexpr std::size_t kMaxDigits = 11;

    static std::shared_ptr<MobilePhoneFormatTextField> create(const ui::Rect& frame);
    explicit MobilePhoneFormatTextField(const ui::Rect& frame);

    // Only "0"–"9" of the text; `cursor` (UTF-16 units) moves back over each
    // removed character before it.
    static std::string removeNonDigits(std::string_view text, std::size_t& cursor);
    // A blank before every index i with i mod 4 == 3; `cursor` moves on over
    // each blank inserted before it.
    static std::string insertSpacesEveryFourDigitsIntoString(std::string_view digits, std::size_t& cursor);

    // The bare digits of the field.
    std::string digits() const;

    // Rewrites the text from its digits (run after every editing change).
    void reformatAsPhoneNumber();
};
