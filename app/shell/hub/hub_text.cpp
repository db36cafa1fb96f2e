/*
 * Joins the three parts in the plain style, then recolours the number.
 */
#include "app/shell/hub/hub_text.h"

#include "platform/text/utf16.h"

namespace HubText {

ui::AttributedString number(std::string_view prefix, std::string_view number, std::string_view suffix,
                            const ui::Font& font, const ui::Color& textColor) {
    std::string text = std::string(prefix) + std::string(number) + std::string(suffix);
    ui::TextAttributes plain;
    plain.font = font;
    plain.foregroundColor = textColor;
    ui::AttributedString out(text, plain);
    if (number.empty()) return out;
    // This is a byte offset, while ranges count UTF-16 units: in "未读12条" the number starts at byte
    // 6 but at unit 2, hence the conversion.
    const size_t at = text.find(number);
    out.addForegroundColor(ui::Range(platform::utf16Length(std::string_view(text).substr(0, at)),
                                     platform::utf16Length(number)),
                           kNumberColor);
    return out;
}

}  // namespace HubText
