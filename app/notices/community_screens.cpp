/*
 * Fills four slots of the opener table with lambdas that build a screen on demand, so a caller
 * needs only the table and not the screens' headers. Nothing is constructed at installation, and
 * each call of an opener makes a new screen. The delegate or community record is set before the
 * screen is returned.
 */
#include "app/notices/community_screens.h"

#include "app/notices/community/kq_community_list_view_controller.h"
#include "app/notices/community_notices/kq_community_notice_view_controller.h"
#include "app/notices/convenience/kq_conven_center_view_controller.h"
#include "app/notices/convenience/kq_lj_view_controller.h"
#include "app/shell/screen_openers.h"

void installCommunityScreens(ScreenOpeners& openers) {
    openers.communityList = [](std::weak_ptr<KQ_CommunityListViewControllerDelegate> delegate) -> ScreenOpeners::Screen {
        auto screen = std::make_shared<KQ_CommunityListViewController>();
        screen->setDelegate(std::move(delegate));
        return screen;
    };
    openers.communityNotices = [](std::shared_ptr<CommunityModel> cmodel) -> ScreenOpeners::Screen {
        // Without a community record there is nothing to show, so the caller gets a null screen.
        if (!cmodel) return nullptr;
        auto screen = std::make_shared<KQ_CommunityNoticeViewController>();
        screen->setCmodel(std::move(cmodel));
        return screen;
    };
    openers.convenienceCentre = [](std::shared_ptr<CommunityModel> cmodel) -> ScreenOpeners::Screen {
        if (!cmodel) return nullptr;
        auto screen = std::make_shared<KQ_ConvenCenterViewController>();
        screen->setCmodel(std::move(cmodel));
        return screen;
    };
    openers.neighbours = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_LJViewController>(); };
}
