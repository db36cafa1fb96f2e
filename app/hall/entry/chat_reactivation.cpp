/*
 * Ties a callback to the application's return to the foreground, registered with the screen as
 * observer but holding it weakly.
 */
#include "app/hall/entry/chat_reactivation.h"

#include <memory>

#include "platform/runtime/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/view_controller.h"

void ChatReactivation::registerBecomeActive(ui::ViewController& screen, std::function<void()> didBecomeActive) {
    if (!didBecomeActive) return;
    std::weak_ptr<const void> weak = screen.weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        &screen, ui::kApplicationDidBecomeActiveNotification,
        [weak, didBecomeActive = std::move(didBecomeActive)](const platform::Notification&) {
            // A notification that finds the screen gone fails the lock and does nothing.
            if (weak.lock()) didBecomeActive();
        });
}
