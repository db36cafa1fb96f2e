/*
 * Fills the opener table with three factories, so other code can open these screens without
 * including their headers; nothing is built until an entry is called.
 */
#include "app/chat/frame/frame_screens.h"

#include "app/chat/frame/call/kq_call_view_controller.h"
#include "app/chat/frame/login/login_view_controller.h"
#include "app/chat/frame/main_view_controller.h"
#include "app/shell/screen_openers.h"

void installMessagingFrameScreens(ScreenOpeners& openers) {
    openers.messagingFrame = []() -> ScreenOpeners::Screen { return std::make_shared<MainViewController>(); };
    // The session comes in by value and is moved on, so the table entry keeps no hold on it.
    openers.callScreen = [](std::shared_ptr<platform::im::CallSession> session, bool isIncoming) -> ScreenOpeners::Screen {
        return KQ_CallViewController::initWithSession(std::move(session), isIncoming);
    };
    openers.messagingLogin = []() -> ScreenOpeners::Screen { return std::make_shared<LoginViewController>(); };
}
