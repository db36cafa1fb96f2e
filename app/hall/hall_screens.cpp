/*
 * Fills the opener table with factories, so other features can open hall screens without including
 * their headers. The factories written here run only when an opener is called, and each call
 * builds a new screen that the caller receives as a shared pointer. They capture nothing, so the
 * table depends on no object of this code. Values passed to an opener are set on the screen before
 * it is returned.
 */
#include "app/hall/hall_screens.h"

#include "app/hall/applications/application_screens.h"
#include "app/hall/applicant/chang_view_controller.h"
#include "app/hall/applicant/complete_user_info.h"
#include "app/hall/affairs/ban_shi_main_vc.h"
#include "app/hall/departments/departments_main_vc.h"
#include "app/hall/documents/image_db_vc.h"
#include "app/hall/consultation/consult_main_vc.h"
#include "app/hall/consultation/vm_view_controller.h"
#include "app/hall/entry/main_vc.h"
#include "app/hall/news/zheng_wu_summary_vc.h"
#include "app/hall/screen/kq_zwt_main_view_controller.h"
#include "app/hall/screen/online_consultation_vc.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "app/hall/tracking/query_main_vc.h"
#include "app/shell/screen_openers.h"

namespace HallScreens {

void install(ScreenOpeners& openers) {
    // Runs before the assignments below, so an opener set in both places ends up with the one from
    // here.
    ApplicationScreens::install(openers);
    openers.completeUserInfo = [](int from, const std::string& title,
                                  std::weak_ptr<ui::ViewController> viewController) -> ScreenOpeners::Screen {
        auto form = std::make_shared<CompleteUserInfo>();
        form->setFrom(from);
        // Replaced by the form's own title when its view is built.
        form->setTitle(title);
        // The weak pointer parameter adds no ownership of the opening screen, and an empty one may
        // be passed.
        form->setViewController(std::move(viewController));
        return form;
    };
    openers.applicantDataEditor = [](std::weak_ptr<ui::ViewController> viewController) -> ScreenOpeners::Screen {
        auto form = std::make_shared<ChangViewController>();
        form->setViewController(std::move(viewController));
        return form;
    };
    // Online affairs and the department directory.
    openers.onlineAffairs = []() -> ScreenOpeners::Screen { return std::make_shared<BanShiMainVC>(); };
    openers.departments = [](int from, const std::string& flag, const std::string& titleName,
                             std::weak_ptr<DepartmentsDelegate> delegate) -> ScreenOpeners::Screen {
        auto directory = std::make_shared<DepartmentsMainVC>();
        directory->setFrom(from);
        directory->setFlag(flag);
        directory->setTitleName(titleName);
        directory->setDelegate(std::move(delegate));
        // The chooser keeps the title its opener gave when it has no name.
        directory->setTitle(titleName);
        return directory;
    };
    // The document library and the handling record of an application.
    openers.documentLibrary = [](int from, std::weak_ptr<ImageDBDelegate> delegate) -> ScreenOpeners::Screen {
        // With `from` 1 no superVC is set here; with another value the library becomes its own.
        // That step needs the finished shared pointer, so it cannot move into the ImageDBVC
        // constructor.
        auto library = std::make_shared<ImageDBVC>();
        library->setFrom(from);
        library->setDelegate(std::move(delegate));
        // Opened on its own, its own bar takes the viewer's button.
        if (from != 1) library->setSuperVC(library);
        return library;
    };
    openers.handlingRecord = [](const std::string& code) -> ScreenOpeners::Screen {
        auto record = std::make_shared<QueryDetailVC>();
        // The code is not checked: an empty one still gives a screen, unlike an empty chatter in
        // the last two openers.
        record->setCode(code);
        return record;
    };
    // Affair tracking, government news, consultations and the older entry.
    openers.affairTracking = []() -> ScreenOpeners::Screen { return std::make_shared<QueryMainVC>(); };
    // These openers take no values, and as each call makes a new object, nothing carries over from
    // an earlier visit.
    openers.governmentNews = []() -> ScreenOpeners::Screen { return std::make_shared<ZhengWuSummaryVC>(); };
    openers.consultationHome = []() -> ScreenOpeners::Screen { return std::make_shared<ConsultMainVC>(); };
    openers.photoConsultation = []() -> ScreenOpeners::Screen { return std::make_shared<VmViewController>(); };
    openers.olderHallEntry = []() -> ScreenOpeners::Screen { return std::make_shared<MainVC>(); };
    // The hall screen and a department page's consultation tab.
    openers.hallScreen = [](const std::string& chatter, bool isGroup) -> ScreenOpeners::Screen {
        // The caller gets nullptr for an empty chatter and has to test for it before showing the
        // result.
        if (chatter.empty()) return nullptr;
        auto hall = KQ_ZWTMainViewController::initWithChatter(chatter, isGroup);
        // Set before the screen is handed out, because the flag matters at the moment of the push.
        hall->setHidesBottomBarWhenPushed(true);
        return hall;
    };
    openers.onlineConsultation = [](const std::string& chatter) -> ScreenOpeners::Screen {
        if (chatter.empty()) return nullptr;
        // This opener has no group parameter; the second argument is fixed to false.
        return OnlineConsultationVC::initWithChatter(chatter, false);
    };
}

}  // namespace HallScreens
