#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace ui {

// What a script gave back: a value (absent = undefined), or the message of
// the exception it threw.
struct ScriptResult {
    platform::Value value;
    std::optional<std::string> exception;

    ScriptResult() = default;
    ScriptResult(platform::Value v) : value(std::move(v)) {}  // NOLINT: implicit on purpose
    static ScriptResult throwing(std::string message) {
        ScriptResult r;
        r.exception = std::move(message);
        return r;
    }

    bool ok() const { return !exception.has_value(); }
    // The value as a page result reads as text (scriptValueText); "" after
    // an exception.
    std::string text() const;
};

// One call of a function of the page, as native code made it.
struct ScriptCall {
    std::string function;  // dotted name without "window.": "goBack", "bridge.trigger"
    std::vector<platform::Value> arguments;
    bool operator==(const ScriptCall&) const = default;
};

// The behaviour of the pages in a web view, as a test (or the device
// console) scripts it in place of a script engine: answers to the scripts
// that native code evaluates, and the global functions the pages define.
// It records every script evaluated and every call of a page function, in
// order. Safe from any thread (the script thread evaluates too); handlers
// run outside its lock and may use it.
//
// Answering an evaluated script, first that applies:
//  1. an answer for its exact text (blanks around it and trailing ";"
//     ignored);
//  2. the first matcher that accepts it;
//  3. (by the script context) a call of a native object's export, a call of
//     a defined function, the built-ins (document.title, location.href,
//     alert, assignments to location);
//  4. undefined, which reads as "".
class ScriptedPage {
public:
    using Matcher = std::function<bool(const std::string& script)>;
    using Responder = std::function<ScriptResult(const std::string& script)>;
    using Function = std::function<platform::Value(const std::vector<platform::Value>& arguments)>;

    static std::shared_ptr<ScriptedPage> create() { return std::make_shared<ScriptedPage>(); }

    // A later answer for the same script replaces the earlier one.
    void answer(std::string script, std::string result);
    void answerMatching(Matcher matcher, Responder responder);
    void answerMatching(Matcher matcher, std::string result);
    void removeAnswers();

    // A global function of the page ("goBack", or a member of a page
    // object: "bridge.takeMessage"; a leading "window." is
    // dropped). Called by evaluated call statements and by
    // ScriptContext::callFunction; its result is the call's value.
    void defineFunction(std::string name, Function function);
    void removeFunction(std::string_view name);
    bool definesFunction(std::string_view name) const;
    std::optional<Function> function(std::string_view name) const;

    // The answer of rules 1 and 2, or nullopt.
    std::optional<ScriptResult> answerFor(const std::string& script) const;

    // --- Records ---
    std::vector<std::string> evaluatedScripts() const;
    // Calls of page functions, defined or not (an undefined one throws in
    // the page, but the call was still made).
    std::vector<ScriptCall> functionCalls() const;
    std::vector<ScriptCall> callsOf(std::string_view function) const;
    void clearRecords();

    void recordScript(std::string script);
    void recordCall(ScriptCall call);

private:
    struct Rule {
        Matcher matcher;
        Responder responder;
    };

    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> exact_;
    std::vector<Rule> rules_;
    std::map<std::string, Function, std::less<>> functions_;
    std::vector<std::string> scripts_;
    std::vector<ScriptCall> calls_;
};

// The script with blanks around it and trailing ";" removed, as exact
// answers compare it.
std::string normalizedScript(std::string_view script);

}  // namespace ui
