/*
 * Fills the two notice entries of the opener table with functions that build a fresh screen per
 * call, so a caller holding the table needs no notice screen header.
 */
#include "app/notices/notifications/notification_screens.h"

#include "app/notices/notifications/kq_notification_create_view_controller.h"
#include "app/notices/notifications/kq_notification_main_list_view_controller.h"
#include "platform/messaging/client.h"
#include "platform/messaging/group_manager.h"
#include "app/shell/screen_openers.h"

void installNotificationScreens(ScreenOpeners& openers) {
    openers.notificationList = [](bool showSecond) -> ScreenOpeners::Screen {
        auto screen = std::make_shared<KQ_NotificationMainListViewController>();
        screen->setShowSecond(showSecond);
        return screen;
    };
    openers.newNotification = [](const std::string& groupId) -> ScreenOpeners::Screen {
        auto screen = std::make_shared<KQ_NotificationCreateViewController>();
        if (groupId.empty()) return screen;
        platform::im::Group group;
        if (auto client = platform::im::Client::shared()) group = client->groups().groupWithId(groupId);
        // Written after the lookup, which replaces the whole group: without a client, or if the
        // lookup brings back a blank group, the composer still gets the asked id.
        group.groupId = groupId;
        screen->setIsGourp(true);
        screen->setGroup(std::move(group));
        return screen;
    };
}
