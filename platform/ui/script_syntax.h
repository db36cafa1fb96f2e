#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace ui {

// The few script shapes that a headless page understands without a script
// engine: what native code evaluates in pages in practice.
//
//   f(1, 'two', "three", true, null)     a call with literal arguments
//   window.bridge.trigger('x');          dotted callee ("window." dropped)
//   location.href = 'myapp://x'          an assignment of a text
//   document.title                       reading a dotted name
//
// Leading and trailing blanks and trailing ";" are allowed; anything else
// (several statements, operators, nested calls) is Other.
struct ScriptStatement {
    enum class Kind { Call, Assignment, Read, Other };
    Kind kind = Kind::Other;
    // The dotted name: the callee, the assigned or the read name.
    // `obj['x']` reads as "obj.x".
    std::string name;
    std::vector<platform::Value> arguments;  // Call: the literals in order
    platform::Value assigned;                // Assignment: the literal
};

ScriptStatement parseScriptStatement(std::string_view script);

// `text` as a double-quoted script string literal that reads back as the
// same text: quotes, backslashes, line breaks (also U+2028/U+2029) and other
// control characters are escaped, and "</" is written "<\/" so the literal
// may stand inside an HTML script element.
std::string javaScriptStringLiteral(std::string_view text);

// The text a script engine makes of a value when a page result is read as a
// text: texts as they are, numbers in their shortest form, booleans
// "true"/"false", null and undefined "", arrays their items joined by ",",
// objects "[object Object]".
std::string scriptValueText(const platform::Value& value);

}  // namespace ui
