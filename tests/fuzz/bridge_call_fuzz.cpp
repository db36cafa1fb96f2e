// A page's call of a native object: any body gives a call whose names are
// plain identifiers and whose arguments stay within the limits, or an error
// text for the page.
#include <algorithm>
#include <cctype>

#include "platform/web/bridge_call.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::size_t depth(const platform::Value& value) {
    std::size_t deepest = 0;
    for (const auto& item : value.items()) deepest = std::max(deepest, depth(item));
    for (const auto& [_, member] : value.members()) deepest = std::max(deepest, depth(member));
    return value.isArray() || value.isObject() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::web::BridgeLimits limits;
    limits.maxBodyBytes = 1 << 16;
    auto read = platform::web::readBridgeCall(fuzz::text(data, size), limits);
    if (auto* error = std::get_if<std::string>(&read)) {
        FUZZ_CHECK(!error->empty());
        return 0;
    }
    const auto& call = std::get<platform::web::BridgeCall>(read);
    FUZZ_CHECK(!call.object.empty() && !call.method.empty());
    for (char c : call.object + call.method) FUZZ_CHECK(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$');
    FUZZ_CHECK(call.arguments.size() <= limits.maxArguments);
    for (const auto& argument : call.arguments) FUZZ_CHECK(depth(argument) <= limits.maxDepth);
    // The answer of any argument reads back as JSON.
    if (!call.arguments.empty())
        FUZZ_CHECK(platform::Value::parseJSON(platform::web::bridgeAnswer(call.arguments.front())).has_value());
    return 0;
}
