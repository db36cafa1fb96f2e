/*
 * Carries a page's call into native code and the result back, as JSON text. readBridgeCall checks
 * a request body against the limits and turns it into a BridgeCall or the text of an error;
 * bridgeAnswer and bridgeError write the reply that the shim script reads in the page. The shim
 * has to run in a document before a define script can do its work there. Both script builders
 * quote their text through scriptText.
 */
#include "platform/web/bridge_call.h"

#include <algorithm>
#include <string>

namespace platform::web {

namespace {

// A scalar counts 0 and an empty list 1, so [[1]] gives 2. The limit falls by one per level and
// ends the recursion at 0, so a value nested far too deep is found out without being walked to its
// end.
std::size_t depthOf(const Value& value, std::size_t limit) {
    if (limit == 0) return 1;
    std::size_t deepest = 0;
    if (value.isArray()) {
        for (const Value& item : value.items()) deepest = std::max(deepest, depthOf(item, limit - 1));
        return deepest + 1;
    }
    if (value.isObject()) {
        for (const auto& [_, member] : value.members()) deepest = std::max(deepest, depthOf(member, limit - 1));
        return deepest + 1;
    }
    return 0;
}

// Takes 1 to 128 ASCII letters, digits, _ or $; a digit may come first.
bool isName(const Value& value) {
    if (!value.isString() || value.text().empty() || value.text().size() > 128) return false;
    return std::all_of(value.text().begin(), value.text().end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    });
}

// A JSON text literal for a script: JSON's escapes are the script's, but
// for the two line separators and "</".
std::string scriptText(std::string_view text) {
    std::string json = Value(std::string(text)).toJSON();
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        // Older script engines end a line at these characters even inside a string literal. The
        // added 2 and the loop's own step pass the three bytes.
        if (json.compare(i, 3, "\xE2\x80\xA8") == 0) {
            out += "\\u2028";
            i += 2;
        } else if (json.compare(i, 3, "\xE2\x80\xA9") == 0) {
            out += "\\u2029";
            i += 2;
        } else if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            // In an inline script "</script" would end the element; the escaped slash reads back
            // as a plain one.
            out += "<\\/";
            ++i;
        } else {
            out += json[i];
        }
    }
    return out;
}

}  // namespace

std::variant<BridgeCall, std::string> readBridgeCall(std::string_view body, const BridgeLimits& limits) {
    // Checked before parsing, so an oversized body costs no parse.
    if (body.size() > limits.maxBodyBytes) return std::string("Error: the call's arguments are too large");
    auto parsed = Value::parseJSON(body);
    if (!parsed || !parsed->isObject()) return std::string("Error: the call is not a JSON object");
    const Value& root = *parsed;
    if (!isName(root["object"]) || !isName(root["method"])) return std::string("TypeError: not an object and method name");
    const Value& args = root["args"];
    if (!args.isAbsent() && !args.isArray()) return std::string("TypeError: the arguments are not a list");
    if (args.count() > limits.maxArguments) return std::string("Error: too many arguments");
    // The argument list is a level itself, hence the + 1: with maxDepth 32, an argument 32 lists
    // deep gives 33 and passes, one 33 deep gives at least 34 and is refused.
    if (depthOf(args, limits.maxDepth + 2) > limits.maxDepth + 1) return std::string("Error: the arguments are nested too deeply");
    BridgeCall call;
    call.object = root["object"].text();
    call.method = root["method"].text();
    call.arguments = args.items();
    return call;
}

std::string bridgeAnswer(const Value& value) {
    Value answer = Value::object();
    answer.set("value", value.isAbsent() ? Value() : value);
    return answer.toJSON();
}

// The shim splits off a leading kind: "TypeError: x" is thrown as a TypeError saying x, other
// kinds as a plain Error.
std::string bridgeError(std::string_view message) {
    Value answer = Value::object();
    answer.set("error", std::string(message));
    return answer.toJSON();
}

// A second run in the same document returns at the guard. The page's limit counts UTF-16 units
// while readBridgeCall counts bytes, so text outside ASCII may pass here and still be refused
// there.
std::string bridgeShimScript() {
    // Kept small and self-contained: it runs in every document before the
    // page's own scripts, and a page may overwrite any global it names.
    return "(function(){\n"
           "if (window.__vimboNative) return;\n"
           "var address = " + scriptText(kBridgeAddress) + ";\n"
           "var limit = " + std::to_string(BridgeLimits{}.maxBodyBytes) + ";\n"
           "function call(object, method, args) {\n"
           "  var request = new XMLHttpRequest();\n"
           "  request.open('POST', address, false);\n"
           "  request.setRequestHeader('Content-Type', 'text/plain');\n"
           "  var list = [];\n"
           "  for (var i = 0; i < args.length; ++i) list.push(args[i] === undefined ? null : args[i]);\n"
           "  var body = JSON.stringify({object: object, method: method, args: list});\n"
           // Refused here too: the browser takes seconds to hand such a body over.
           "  if (body.length > limit) throw new Error(\"the call's arguments are too large\");\n"
           "  request.send(body);\n"
           "  var answer = JSON.parse(request.responseText || '{}');\n"
           // The native error's text is "Kind: message", as the platform writes it.
           "  if (answer.error !== undefined) {\n"
           "    var text = String(answer.error), kind = /^(\\w*Error): /.exec(text);\n"
           "    if (kind && kind[1] === 'TypeError') throw new TypeError(text.slice(kind[0].length));\n"
           "    throw new Error(kind ? text.slice(kind[0].length) : text);\n"
           "  }\n"
           "  return answer.value;\n"
           "}\n"
           "Object.defineProperty(window, '__vimboNative', {value: {define: function(name, methods) {\n"
           "  var target = {};\n"
           "  methods.forEach(function(method) {\n"
           "    target[method] = function() { return call(name, method, Array.prototype.slice.call(arguments)); };\n"
           "  });\n"
           "  window[name] = target;\n"
           "}}});\n"
           "})();\n";
}

// For "app" with methods a and b the call ends in define("app",["a","b"]). The && makes the script
// do nothing where the shim has not run.
std::string bridgeDefineScript(std::string_view object, const std::vector<std::string>& methods) {
    std::string list = "[";
    for (std::size_t i = 0; i < methods.size(); ++i) {
        if (i) list += ",";
        list += scriptText(methods[i]);
    }
    list += "]";
    return "window.__vimboNative && window.__vimboNative.define(" + scriptText(object) + "," + list + ")";
}

}  // namespace platform::web
