/*
 * Fills three entries of the openers table with closures that each build a fresh screen when
 * called, so installing them creates no screen. The detail's closure also hands the model to its
 * screen before returning it.
 */
#include "app/notices/notice_detail_screens.h"

#include "app/notices/announcements/kq_vm_notice_view_controller.h"
#include "app/notices/message_centre/kq_update_mine_state_view_controller.h"
#include "app/notices/notice_detail/kq_notification_details_view_controller.h"
#include "app/shell/screen_openers.h"

void installNoticeDetailScreens(ScreenOpeners& openers) {
    openers.messageCentre = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_UpdateMineStateViewController>(); };
    openers.announcements = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_VMNoticeViewController>(); };
    openers.notificationDetail = [](const NotificationModel& model) -> ScreenOpeners::Screen {
        auto screen = std::make_shared<KQ_NotificationDetailsViewController>();
        screen->setModel(model);
        return screen;
    };
}
