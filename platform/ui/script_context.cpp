/*
 * Imitates a page's script environment: a script is parsed as one statement and answered from
 * prepared answers, registered native objects, page functions or a few built-in names. Native and
 * page functions run inside a guard that turns C++ exceptions into script errors, and failed calls
 * go through one exit that stores the error and tells the exception handler. A mutex protects the
 * globals, the last exception and the handler. Hooks, handlers and exported methods are called
 * with that lock released, so they may call back into the context.
 */
#include "platform/ui/script_context.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/ui/script_syntax.h"

namespace ui {

namespace {

// Keeps C++ exceptions from reaching the caller: a std::runtime_error("bad id") becomes a thrown
// result reading "Error: bad id".
ScriptResult runGuarded(const std::function<platform::Value()>& body) {
    try {
        return ScriptResult(body());
    } catch (const std::exception& e) {
        return ScriptResult::throwing(std::string("Error: ") + e.what());
    } catch (...) {
        return ScriptResult::throwing("Error: native code failed");
    }
}

bool isLocationName(const std::string& name) {
    return name == "location" || name == "location.href" || name == "document.location" ||
           name == "document.location.href";
}

}  // namespace

// Drops each colon and raises the letter after it, so "setTitle:forState:" becomes
// "setTitleForState". A trailing colon has nothing to raise and simply disappears.
std::string exportName(std::string_view selector) {
    std::string out;
    out.reserve(selector.size());
    bool raise = false;
    for (char c : selector) {
        if (c == ':') {
            raise = true;
        } else if (raise) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            raise = false;
        } else {
            out += c;
        }
    }
    return out;
}

// --- ScriptObject ---

void ScriptObject::exportMethod(std::string_view selector, Method method) {
    if (!method) return;
    // Each colon stands for one argument. With two colons, a call with one argument is padded to
    // two and a call with three is cut to two.
    size_t arity = static_cast<size_t>(std::count(selector.begin(), selector.end(), ':'));
    std::lock_guard lock(mutex_);
    // Selectors that differ only in trailing colons share a name: "save" and "save:" both become
    // "save", and the later export replaces the earlier one.
    exports_[exportName(selector)] = Export{std::move(method), arity};
}

void ScriptObject::exportFunction(std::string name, Method method) {
    if (!method) return;
    std::lock_guard lock(mutex_);
    // No arity is stored, so the function receives the arguments exactly as the caller gave them.
    exports_[std::move(name)] = Export{std::move(method), std::nullopt};
}

void ScriptObject::removeExport(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = exports_.find(name);
    if (it != exports_.end()) exports_.erase(it);
}

bool ScriptObject::hasExport(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return exports_.find(name) != exports_.end();
}

std::vector<std::string> ScriptObject::exportNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, _] : exports_) names.push_back(name);
    return names;
}

std::optional<ScriptResult> ScriptObject::invoke(std::string_view name, std::vector<platform::Value> arguments) const {
    Export entry;
    {
        std::lock_guard lock(mutex_);
        auto it = exports_.find(name);
        if (it == exports_.end()) return std::nullopt;
        // The entry is copied so the method can run unlocked. It may then add or remove exports,
        // even its own, without deadlocking or destroying the function being executed.
        entry = it->second;
    }
    if (entry.arity) arguments.resize(*entry.arity);  // missing ones read as undefined
    return runGuarded([&] { return entry.method(arguments); });
}

// --- ScriptContext ---

std::shared_ptr<ScriptContext> ScriptContext::create(std::shared_ptr<ScriptedPage> page, ScriptPageInfo info,
                                                     ScriptPageHooks hooks) {
    if (!page) page = ScriptedPage::create();
    // The context must be owned by a shared_ptr, because callOnScriptThread relies on
    // shared_from_this().
    return std::shared_ptr<ScriptContext>(new ScriptContext(std::move(page), std::move(info), std::move(hooks)));
}

ScriptContext::ScriptContext(std::shared_ptr<ScriptedPage> page, ScriptPageInfo info, ScriptPageHooks hooks)
    : page_(std::move(page)), info_(std::move(info)), hooks_(std::move(hooks)) {}

// Assigning to a slot writes through to the context instead of rebinding the slot; assigning null
// removes the global.
ScriptContext::GlobalSlot& ScriptContext::GlobalSlot::operator=(std::shared_ptr<ScriptObject> object) {
    context_.setObject(name_, std::move(object));
    return *this;
}

std::shared_ptr<ScriptObject> ScriptContext::GlobalSlot::object() const { return context_.object(name_); }

void ScriptContext::setObject(std::string name, std::shared_ptr<ScriptObject> object) {
    // Releasing the last reference may run a destructor that comes back to this context, which
    // would deadlock if the mutex were still held.
    std::shared_ptr<ScriptObject> previous;  // released outside the lock
    {
        std::lock_guard lock(mutex_);
        auto it = globals_.find(name);
        if (it != globals_.end()) {
            previous = std::move(it->second);
            if (object) {
                it->second = object;
            } else {
                globals_.erase(it);
            }
        } else if (object) {
            globals_.emplace(name, object);
        } else {
            return;  // nothing was there, nothing changes
        }
    }
    // Also called on removal, with a null object, so the hook can tell the two cases apart.
    if (hooks_.objectRegistered) hooks_.objectRegistered(name, object);
}

std::shared_ptr<ScriptObject> ScriptContext::object(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = globals_.find(name);
    return it == globals_.end() ? nullptr : it->second;
}

std::vector<std::string> ScriptContext::globalNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, _] : globals_) names.push_back(name);
    return names;
}

// An unknown object and an unknown method give different errors: for "bridge.send" the first
// reports that undefined is not an object, the second that "bridge.send" is not a function.
ScriptResult ScriptContext::call(std::string_view objectName, std::string_view method,
                                 std::vector<platform::Value> arguments) {
    std::string expression = std::string(objectName) + "." + std::string(method);
    auto target = object(objectName);
    if (!target) {
        return finish(ScriptResult::throwing("TypeError: undefined is not an object (evaluating '" + expression + "')"));
    }
    auto result = target->invoke(method, std::move(arguments));
    if (!result) return finish(ScriptResult::throwing("TypeError: " + expression + " is not a function"));
    return finish(std::move(*result));
}

std::future<ScriptResult> ScriptContext::callOnScriptThread(std::string objectName, std::string method,
                                                            std::vector<platform::Value> arguments) {
    // A promise cannot be copied; sharing it keeps the closure copyable. The captured self keeps
    // the context alive until the queued call has run.
    auto promise = std::make_shared<std::promise<ScriptResult>>();
    auto future = promise->get_future();
    scriptQueue()->async([self = shared_from_this(), promise, objectName = std::move(objectName),
                          method = std::move(method), arguments = std::move(arguments)]() mutable {
        promise->set_value(self->call(objectName, method, std::move(arguments)));
    });
    return future;
}

std::shared_ptr<platform::DispatchQueue> ScriptContext::scriptQueue() {
    // One serial queue serves every context, so calls queued by different pages run one after
    // another. Waiting on a returned future from a block on this queue would therefore never
    // finish.
    static const std::shared_ptr<platform::DispatchQueue> queue = platform::DispatchQueue::serial("WebThread");
    return queue;
}

ScriptResult ScriptContext::evaluateScript(const std::string& script) {
    page_->recordScript(script);
    ScriptStatement statement = parseScriptStatement(script);

    // Split "a.b.c" into the object "a.b" and the member "c" for native calls.
    std::string objectName, member;
    if (statement.kind == ScriptStatement::Kind::Call) {
        size_t dot = statement.name.rfind('.');
        if (dot != std::string::npos) {
            objectName = statement.name.substr(0, dot);
            member = statement.name.substr(dot + 1);
        }
        // Only calls that do not go to a registered native object are recorded. "reload(1)" has no
        // dot, so its object name is empty and it is recorded.
        if (objectName.empty() || !object(objectName)) page_->recordCall({statement.name, statement.arguments});
    }

    // A prepared answer wins over everything below, so the native method or page function of the
    // same name is not run.
    if (auto answer = page_->answerFor(script)) return finish(std::move(*answer));

    switch (statement.kind) {
        case ScriptStatement::Kind::Call:
            if (!objectName.empty() && object(objectName)) {
                return call(objectName, member, std::move(statement.arguments));
            }
            // Looked up by the full dotted name, after native objects and before the built-in
            // alert, so a page that defines its own alert replaces the hook.
            if (page_->definesFunction(statement.name)) {
                auto function = page_->function(statement.name);
                return finish(runGuarded([&] { return (*function)(statement.arguments); }));
            }
            if (statement.name == "alert") {
                if (hooks_.alert) {
                    hooks_.alert(statement.arguments.empty() ? std::string()
                                                             : scriptValueText(statement.arguments.front()));
                }
                return ScriptResult();
            }
            // A bare unknown name such as "foo" is a missing variable, while "app.foo" is reported
            // as something that is not a function.
            return finish(ScriptResult::throwing(objectName.empty()
                                                     ? "ReferenceError: Can't find variable: " + statement.name
                                                     : "TypeError: " + statement.name + " is not a function"));
        case ScriptStatement::Kind::Assignment:
            // Only a string assigned to a location name has an effect, through the navigate hook.
            // Other assignments just return their value and store nothing, so a later read does
            // not see them.
            if (isLocationName(statement.name) && statement.assigned.isString()) {
                if (hooks_.navigate) hooks_.navigate(statement.assigned.text());
            }
            return ScriptResult(statement.assigned);  // an assignment's value is what was assigned
        case ScriptStatement::Kind::Read:
            if (statement.name == "document.title") return ScriptResult(platform::Value(info_.title));
            if (statement.name == "document.body.scrollHeight" && hooks_.contentHeight) {
                return ScriptResult(platform::Value(hooks_.contentHeight()));
            }
            if (isLocationName(statement.name) || statement.name == "document.URL") {
                return ScriptResult(platform::Value(info_.url));
            }
            // Reading an unknown name gives an empty result, not an error. The scroll height ends
            // here too when no content-height hook is set.
            return ScriptResult();
        case ScriptStatement::Kind::Other:
            break;
    }
    return ScriptResult();
}

ScriptResult ScriptContext::callFunction(std::string name, std::vector<platform::Value> arguments) {
    // Records a copy first, because the arguments are moved into the call on the next line;
    // callPageFunction itself records nothing.
    page_->recordCall({name, arguments});
    return callPageFunction(name, std::move(arguments));
}

ScriptResult ScriptContext::callPageFunction(const std::string& name, std::vector<platform::Value> arguments) {
    auto function = page_->function(name);
    if (!function) return finish(ScriptResult::throwing("ReferenceError: Can't find variable: " + name));
    return finish(runGuarded([&] { return (*function)(arguments); }));
}

ScriptResult ScriptContext::finish(ScriptResult result) {
    // Success leaves an earlier exception in place; it stays until another failure replaces it or
    // clearException is called.
    if (result.ok()) return result;
    ExceptionHandler handler;
    {
        std::lock_guard lock(mutex_);
        exception_ = result.exception;
        handler = exceptionHandler_;
    }
    // Runs on a copy taken under the lock, so the handler may clear the exception or replace
    // itself without deadlocking.
    if (handler) handler(*this, *result.exception);
    return result;
}

void ScriptContext::setExceptionHandler(ExceptionHandler handler) {
    std::lock_guard lock(mutex_);
    exceptionHandler_ = std::move(handler);
}

std::optional<std::string> ScriptContext::exception() const {
    std::lock_guard lock(mutex_);
    return exception_;
}

void ScriptContext::clearException() {
    std::lock_guard lock(mutex_);
    exception_.reset();
}

ScriptPageInfo ScriptContext::pageInfo() const { return info_; }

}  // namespace ui
