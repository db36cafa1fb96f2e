/*
 * Fills the table of screen openers with factories, so that callers can open these screens without
 * including their classes. Each factory captures nothing and makes a new screen per call, sets the
 * values the caller passed and hands it over as the general screen type. The values are set before
 * the screen is returned, hence before its view is loaded by being shown.
 */
#include "app/life/life_screens.h"

#include "app/life/camera/camera_screens.h"
#include "app/life/discover/kq_found_activity_controller.h"
#include "app/life/discover/kq_found_view_controller.h"
#include "app/life/school/approval_view_controller.h"
#include "app/life/school/p_apply_view_controller.h"
#include "app/life/school/pommet_vc.h"
#include "app/life/scanner/zod_oze_bar_scaner_vc.h"
#include "app/life/school_bus/safe_school_bus_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/tabs/tab_page_roles.h"

namespace LifeScreens {

void install(ScreenOpeners& openers) {
    // The opener sets the title and hides the bottom bar.
    openers.school = []() -> ScreenOpeners::Screen { return std::make_shared<PommetVC>(); };
    openers.children = [](bool isHide, std::vector<ChildDataModel> children) -> ScreenOpeners::Screen {
        auto page = std::make_shared<ApprovalViewController>();
        page->setIsHide(isHide);
        page->setChildArr(std::move(children));
        return page;
    };
    openers.addChild = []() -> ScreenOpeners::Screen { return std::make_shared<P_ApplyViewController>(); };
    openers.discover = [](std::weak_ptr<KQ_FoundViewControllerDelegate> delegate) -> ScreenOpeners::Screen {
        auto tab = std::make_shared<KQ_FoundViewController>();
        tab->setDelegate(std::move(delegate));
        return tab;
    };
    openers.activities = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_FoundActivityController>(); };
    openers.schoolBus = []() -> ScreenOpeners::Screen { return std::make_shared<SafeSchoolBusViewController>(); };
    // The title has to be set here because the scanner reads it in viewDidLoad. The type stays at
    // its default 0, the value for which the scanner starts the camera.
    openers.walletScanner = [](const std::string& titleName,
                               std::weak_ptr<YPQRCodeDelegate> delegate) -> ScreenOpeners::Screen {
        auto scanner = std::make_shared<ZodOze_BarScanerVC>();
        scanner->setTitleName(titleName);
        scanner->setDelegate(std::move(delegate));
        return scanner;
    };
    // Runs last, so an opener set in there would replace one of the same name from above.
    CameraScreens::install(openers);
}

}  // namespace LifeScreens
