// The page-script statement reader and the script context: any text is read
// or refused without failing, and a call with a text written as a script
// literal reads back that text.
#include "platform/text/utf16.h"
#include "platform/ui/script_context.h"
#include "platform/ui/script_syntax.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    (void)ui::parseScriptStatement(input);
    if (platform::isValidUtf8(input)) {
        const auto call = ui::parseScriptStatement("bridge.post(" + ui::javaScriptStringLiteral(input) + ", 1)");
        FUZZ_CHECK(call.kind == ui::ScriptStatement::Kind::Call);
        FUZZ_CHECK(call.name == "bridge.post");
        FUZZ_CHECK(call.arguments.size() == 2 && call.arguments[0].isString() && call.arguments[0].text() == input);
    }
    static const auto context = ui::ScriptContext::create();
    (void)context->evaluateScript(std::string(input));
    return 0;
}
