/*
 * Holds the canned behaviour of a page and a record of what was run in it. Exact answers, matching
 * rules and functions are set up first; answerFor and function() look them up when a script or
 * call arrives, and recordScript and recordCall keep the history that the query methods copy out.
 * One mutex guards all of these, and matchers and responders run after it is released. Names lose
 * their "window." prefix both when stored and when looked up, so either spelling finds the same
 * entry.
 */
#include "platform/ui/scripted_page.h"

#include <cctype>

#include "platform/ui/script_syntax.h"

namespace ui {

namespace {

std::string withoutWindowPrefix(std::string_view name) {
    while (name.starts_with("window.")) name.remove_prefix(7);
    return std::string(name);
}

}  // namespace

// A thrown exception reads as an empty text, the same as a null result; callers that must tell
// them apart look at `exception`.
std::string ScriptResult::text() const { return exception ? std::string() : scriptValueText(value); }

// Blanks go from both ends but ";" only from the back: "  f(); ; " becomes "f()". Text in between
// is untouched, so "f( )" and "f()" remain different keys.
std::string normalizedScript(std::string_view script) {
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!script.empty() && isBlank(script.front())) script.remove_prefix(1);
    while (!script.empty() && (isBlank(script.back()) || script.back() == ';')) script.remove_suffix(1);
    return std::string(script);
}

void ScriptedPage::answer(std::string script, std::string result) {
    std::lock_guard lock(mutex_);
    // Keyed by the same normal form that answerFor looks up; a second answer for one script
    // replaces the first.
    exact_[normalizedScript(script)] = std::move(result);
}

void ScriptedPage::answerMatching(Matcher matcher, Responder responder) {
    // Calling an empty std::function throws, so an incomplete rule is dropped here rather than
    // failing later in answerFor.
    if (!matcher || !responder) return;
    std::lock_guard lock(mutex_);
    rules_.push_back({std::move(matcher), std::move(responder)});
}

void ScriptedPage::answerMatching(Matcher matcher, std::string result) {
    answerMatching(std::move(matcher), [result = std::move(result)](const std::string&) {
        return ScriptResult(platform::Value(result));
    });
}

// Functions and records stay; only the answers go.
void ScriptedPage::removeAnswers() {
    std::lock_guard lock(mutex_);
    exact_.clear();
    rules_.clear();
}

void ScriptedPage::defineFunction(std::string name, Function function) {
    std::lock_guard lock(mutex_);
    std::string key = withoutWindowPrefix(name);
    // An empty function removes the name, so a stored entry can be called without a further check.
    if (function) {
        functions_[key] = std::move(function);
    } else {
        functions_.erase(key);
    }
}

void ScriptedPage::removeFunction(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = functions_.find(withoutWindowPrefix(name));
    if (it != functions_.end()) functions_.erase(it);
}

bool ScriptedPage::definesFunction(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return functions_.find(withoutWindowPrefix(name)) != functions_.end();
}

std::optional<ScriptedPage::Function> ScriptedPage::function(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = functions_.find(withoutWindowPrefix(name));
    if (it == functions_.end()) return std::nullopt;
    // Handed out as a copy, so the caller can run it without the lock, and it stays usable if the
    // name is removed meanwhile.
    return it->second;
}

std::optional<ScriptResult> ScriptedPage::answerFor(const std::string& script) const {
    std::vector<Rule> rules;
    {
        std::lock_guard lock(mutex_);
        auto it = exact_.find(normalizedScript(script));
        // An exact answer wins over the rules, whenever either was added.
        if (it != exact_.end()) return ScriptResult(platform::Value(it->second));
        // Rules added or removed while the copy is walked take effect from the next call on.
        rules = rules_;
    }
    // Outside the lock: a matcher may look at the records or add rules.
    for (const Rule& rule : rules) {
        // The first rule that matches, in the order added, decides. It receives the script as
        // passed in, with its blanks and ";".
        if (rule.matcher(script)) return rule.responder(script);
    }
    return std::nullopt;
}

std::vector<std::string> ScriptedPage::evaluatedScripts() const {
    std::lock_guard lock(mutex_);
    return scripts_;
}

std::vector<ScriptCall> ScriptedPage::functionCalls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ScriptCall> ScriptedPage::callsOf(std::string_view function) const {
    // recordCall stores names in this same form, so a plain comparison is enough below.
    std::string name = withoutWindowPrefix(function);
    std::lock_guard lock(mutex_);
    std::vector<ScriptCall> out;
    for (const ScriptCall& call : calls_) {
        if (call.function == name) out.push_back(call);
    }
    return out;
}

// Forgets the history only; answers and functions continue to work.
void ScriptedPage::clearRecords() {
    std::lock_guard lock(mutex_);
    scripts_.clear();
    calls_.clear();
}

void ScriptedPage::recordScript(std::string script) {
    std::lock_guard lock(mutex_);
    // Kept as given, not normalized, so the records show the blanks and ";" of the original.
    scripts_.push_back(std::move(script));
}

void ScriptedPage::recordCall(ScriptCall call) {
    std::lock_guard lock(mutex_);
    call.function = withoutWindowPrefix(call.function);
    calls_.push_back(std::move(call));
}

}  // namespace ui
