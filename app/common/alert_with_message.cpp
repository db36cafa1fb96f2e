/*
 * Shows a one-button message alert at once on the main loop's thread; elsewhere the function posts
 * itself there and returns an empty pointer.
 */
#include "app/common/alert_with_message.h"

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/alert_view.h"

std::shared_ptr<ui::AlertView> alertWithMessage(const std::string& message) {
    auto& loop = platform::RunLoop::main();
    if (!loop.isLoopThread()) {
        // Views belong to the main thread.
        platform::logWarning("alertWithMessage called off the main thread; shown from the main loop");
        // Captured by value, since the caller's string may be gone when the loop runs this.
        loop.post([message] { alertWithMessage(message); });
        return nullptr;
    }
    auto alert = ui::AlertView::create(std::nullopt, message, {}, "OK");
    alert->show();
    return alert;
}
