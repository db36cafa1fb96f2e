#include "app/hall/hall_screens.h"

#include "app/hall/applicant/chang_view_controller.h"
#include "app/hall/applicant/complete_user_info.h"
#include "app/shell/screen_openers.h"

namespace HallScreens {

void install(ScreenOpeners& openers) {
    openers.completeUserInfo = [](int from, const std::string& title,
                                  std::weak_ptr<ui::ViewController> viewController) -> ScreenOpeners::Screen {
        auto form = std::make_shared<CompleteUserInfo>();
        form->setFrom(from);
        // Replaced by the form's own title when its view is built.
        form->setTitle(title);
        form->setViewController(std::move(viewController));
        return form;
    };
    openers.applicantDataEditor = [](std::weak_ptr<ui::ViewController> viewController) -> ScreenOpeners::Screen {
        auto form = std::make_shared<ChangViewController>();
        form->setViewController(std::move(viewController));
        return form;
    };
}

}  // namespace HallScreens
