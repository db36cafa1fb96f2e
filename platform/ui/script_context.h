#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dispatch_queue.h"
#include "platform/ui/scripted_page.h"
#include "platform/value/value.h"

namespace ui {

// The name under which a page sees a native method: the parts of the
// selector joined, each letter that follows a colon upper-cased
// ("sendOrder:channel:" → "sendOrderChannel", "start::" → "start",
// "goBack" → "goBack").
std::string exportName(std::string_view selector);

// A native object that pages may call: a table of exported methods. Safe
// from any thread; methods run on the caller's thread (for pages, the script
// thread) outside the object's lock. Subclasses export their methods in
// their constructor.
class ScriptObject {
public:
    using Method = std::function<platform::Value(const std::vector<platform::Value>& arguments)>;

    ScriptObject() = default;
    virtual ~ScriptObject() = default;
    ScriptObject(const ScriptObject&) = delete;
    ScriptObject& operator=(const ScriptObject&) = delete;

    static std::shared_ptr<ScriptObject> create() { return std::make_shared<ScriptObject>(); }

    // Exported under exportName(selector). The method always receives one
    // argument for each colon of the selector: missing ones are absent
    // (undefined), extra ones are dropped. Two selectors with the same
    // export name share it: the later one wins.
    void exportMethod(std::string_view selector, Method method);
    // Exported under `name` as it is; the method receives the arguments as
    // the page passed them.
    void exportFunction(std::string name, Method method);
    void removeExport(std::string_view name);

    bool hasExport(std::string_view name) const;
    std::vector<std::string> exportNames() const;

    // Runs an export on this thread; nullopt when there is no such export.
    // A method that throws gives an exception result (what() as message).
    std::optional<ScriptResult> invoke(std::string_view name, std::vector<platform::Value> arguments) const;

private:
    struct Export {
        Method method;
        std::optional<size_t> arity;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Export, std::less<>> exports_;
};

// What the context knows of the page it belongs to.
struct ScriptPageInfo {
    std::string title;
    std::string url;
};

// What the context may ask of its web view; any thread. Empty hooks do
// nothing.
struct ScriptPageHooks {
    std::function<void(const std::string& message)> alert;
    // A script assigned `url` (as written) to the page's location.
    std::function<void(const std::string& url)> navigate;
    // The height in points of the page's laid-out content, which reading
    // "document.body.scrollHeight" answers when no page script does.
    std::function<double()> contentHeight;
    // A native object was registered under `name` (null: the name was
    // removed), on the registering thread after the context took it; a page
    // in a browser defines its page object then.
    std::function<void(const std::string& name, const std::shared_ptr<ScriptObject>& object)> objectRegistered;
};

// The script world of one loaded page: its global names and the native
// objects registered under them, the page's scripted behaviour (shared with
// the web view) and an exception hook. A web view makes a fresh context for
// every page it loads, so objects registered for one page are gone on the
// next (register them again after each finished load).
//
// Safe from any thread. Pages call native objects on the script thread
// (callOnScriptThread); native code evaluates scripts where it likes.
class ScriptContext : public std::enable_shared_from_this<ScriptContext> {
public:
    static std::shared_ptr<ScriptContext> create(std::shared_ptr<ScriptedPage> page = nullptr,
                                                 ScriptPageInfo info = {}, ScriptPageHooks hooks = {});
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // --- Globals: context["Bridge"] = object ---
    class GlobalSlot {
    public:
        GlobalSlot& operator=(std::shared_ptr<ScriptObject> object);
        std::shared_ptr<ScriptObject> object() const;
        operator std::shared_ptr<ScriptObject>() const { return object(); }  // NOLINT: reads like the slot

    private:
        friend class ScriptContext;
        GlobalSlot(ScriptContext& context, std::string name) : context_(context), name_(std::move(name)) {}
        ScriptContext& context_;
        std::string name_;
    };
    GlobalSlot operator[](std::string name) { return GlobalSlot(*this, std::move(name)); }

    // Registering nothing removes the name; registering again replaces the
    // object (the old one is released once nothing else holds it).
    void setObject(std::string name, std::shared_ptr<ScriptObject> object);
    std::shared_ptr<ScriptObject> object(std::string_view name) const;
    std::vector<std::string> globalNames() const;

    // --- The page calling native code ---
    // `object.method(arguments…)` as a page script makes it, on this
    // thread. A missing object or method throws in the page (exception
    // result, handler told).
    ScriptResult call(std::string_view objectName, std::string_view method, std::vector<platform::Value> arguments);
    // The same on the script thread (scriptQueue()); the future is ready when
    // the call returned. A method that waits for the main loop (runSync)
    // needs the main loop driven meanwhile, so do not block the main thread
    // on the future then.
    std::future<ScriptResult> callOnScriptThread(std::string objectName, std::string method,
                                                 std::vector<platform::Value> arguments);
    // The serial queue that stands for the pages' script thread, shared by
    // every web view of the process ("WebThread").
    static std::shared_ptr<platform::DispatchQueue> scriptQueue();

    // --- Native code calling the page ---
    // Recorded in the page's records; answered as ScriptedPage describes.
    ScriptResult evaluateScript(const std::string& script);
    // A global function of the page with these arguments (recorded as a
    // call); throws in the page when the page has no such function.
    ScriptResult callFunction(std::string name, std::vector<platform::Value> arguments);

    // --- Exceptions ---
    // Told of every exception a script or call of this context throws, on
    // the thread that ran it. The latest exception is also kept.
    using ExceptionHandler = std::function<void(ScriptContext& context, const std::string& message)>;
    void setExceptionHandler(ExceptionHandler handler);
    std::optional<std::string> exception() const;
    void clearException();

    const std::shared_ptr<ScriptedPage>& page() const { return page_; }
    ScriptPageInfo pageInfo() const;

private:
    ScriptContext(std::shared_ptr<ScriptedPage> page, ScriptPageInfo info, ScriptPageHooks hooks);
    ScriptResult finish(ScriptResult result);
    ScriptResult callPageFunction(const std::string& name, std::vector<platform::Value> arguments);

    const std::shared_ptr<ScriptedPage> page_;
    const ScriptPageInfo info_;
    const ScriptPageHooks hooks_;

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<ScriptObject>, std::less<>> globals_;
    ExceptionHandler exceptionHandler_;
    std::optional<std::string> exception_;
};

}  // namespace ui
