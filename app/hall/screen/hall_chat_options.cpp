/*
 * Fills one set of chat options for the hall's conversations; make returns a new value on each
 * call, so a caller can alter its own copy before building a chat from it.
 */
#include "app/hall/screen/hall_chat_options.h"

#include <memory>

#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/hall/entry/chat_reactivation.h"

namespace HallChatOptions {

ChatScreenOptions make() {
    ChatScreenOptions options;
    options.extensions = false;
    options.marksRead = true;
    options.marksReadWhileShown = false;
    options.postsUnreadCount = false;
    options.withdrawAgeLimit = ChatScreenOptions::kAnyAge;
    options.burnsAfterReading = false;
    options.longPressOnRow = true;
    options.avatarActions = false;
    options.registerBecomeActive = [](KQ_ChatViewController& screen) {
        // Held weakly, so the registered callback does not keep a closed chat alive.
        std::weak_ptr<KQ_ChatViewController> weak =
            std::static_pointer_cast<KQ_ChatViewController>(screen.shared_from_this());
        ChatReactivation::registerBecomeActive(screen, [weak] {
            if (auto chat = weak.lock()) chat->reloadData();
        });
    };
    return options;
}

}  // namespace HallChatOptions
