/*
 * Fills three slots of the opener table with factories that build a new screen on every call, so
 * no two openings share a screen or its state.
 */
#include "app/account/account_settings_screens.h"

#include "app/account/center/kq_user_center_view_controller.h"
#include "app/account/profile/kq_user_info_view_controller.h"
#include "app/account/settings/kq_setting_view_controller.h"
#include "app/shell/screen_openers.h"

void installAccountSettingsScreens(ScreenOpeners& openers) {
    openers.userInfo = [] { return std::make_shared<KQ_UserInfoViewController>(); };
    openers.settings = [] { return std::make_shared<KQ_SettingViewController>(); };
    openers.userCenter = [] { return std::make_shared<KQ_UserCenterViewController>(); };
}
