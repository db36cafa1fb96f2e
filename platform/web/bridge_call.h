#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/value/value.h"

namespace platform::web {

// A page calling a method of a native object registered in its script
// context. The page's shim sends the call as the body of a synchronous
// request to kBridgeAddress, which the engine answers itself (the request
// never leaves the browser); the answer's body is the call's result.
inline constexpr std::string_view kBridgeAddress = "https://native-bridge.vimbo.invalid/call";

struct BridgeCall {
    std::string object;
    std::string method;
    std::vector<Value> arguments;
};

// What a page may hand over in one call: more is refused with the export's
// error, never passed on.
struct BridgeLimits {
    std::size_t maxBodyBytes = 4u << 20;
    std::size_t maxDepth = 32;
    std::size_t maxArguments = 16;
};

// Reads a call's body: {"object": name, "method": name, "args": [values]}.
// The page's input is outside input: the error text (for the page's
// exception) when the body is not such a call, too large or nested too deep.
std::variant<BridgeCall, std::string> readBridgeCall(std::string_view body, const BridgeLimits& limits = {});

// The answer's body: {"value": result} or {"error": message}.
std::string bridgeAnswer(const Value& value);
std::string bridgeError(std::string_view message);

// The page script, run before each document's own scripts, that defines
// the page objects: `__vimboNative.define(name, [methods])` makes
// window[name] an object whose methods post the call and return its result
// (throwing the native error in the page).
std::string bridgeShimScript();
// The script that defines one object with these methods (after the
// document's load, when native code registers it).
std::string bridgeDefineScript(std::string_view object, const std::vector<std::string>& methods);

}  // namespace platform::web
