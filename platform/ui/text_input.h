#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text_types.h"

namespace ui {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class KeyboardAppearance { Default, Dark, Light };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };
enum class TextSpellCheckingType { Default, No, Yes };

// What the keyboard types into: text fields and text views. Positions and
// ranges are in UTF-16 units of the text.
class TextInput {
public:
    virtual ~TextInput() = default;

    virtual bool hasText() const = 0;
    // A key or a paste at the selection, passed through the delegate; "\n"
    // alone is the return key.
    virtual void insertText(std::string_view text) = 0;
    // Deletes the selection, or the composed character before the cursor.
    virtual void deleteBackward() = 0;
    virtual Range selectedRange() const = 0;
    virtual void setSelectedRange(Range range) = 0;

    virtual KeyboardType keyboardType() const = 0;
    virtual ReturnKeyType returnKeyType() const = 0;
    virtual bool isSecureTextEntry() const { return false; }
};

// Editing helpers on UTF-8 texts with UTF-16 positions.

// The range of the composed character (grapheme cluster: a surrogate pair,
// an emoji sequence, a letter with its marks) that ends at `index`; empty
// at 0.
Range composedCharacterRangeBefore(std::string_view text, std::size_t index);
// The text cut into composed characters, in order.
std::vector<std::string> composedCharacters(std::string_view text);
// The text with the UTF-16 range replaced (range clamped to the text).
std::string replacingCharacters(std::string_view text, Range range, std::string_view replacement);
// The range clamped to a text of `length` units.
Range clampRange(Range range, std::size_t length);

}  // namespace ui
