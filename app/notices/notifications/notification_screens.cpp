#include "app/notices/notifications/notification_screens.h"

#include "app/notices/notifications/kq_notification_main_list_view_controller.h"
#include "app/shell/screen_openers.h"

void installNotificationScreens(ScreenOpeners& openers) {
    openers.notificationList = [](bool showSecond) -> ScreenOpeners::Screen {
        auto screen = std::make_shared<KQ_NotificationMainListViewController>();
        screen->setShowSecond(showSecond);
        return screen;
    };
}
