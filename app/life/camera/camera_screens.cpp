/*
 * Fills two slots of ScreenOpeners with closures that build a new camera page on each call, so
 * callers need not include the page classes. install has to run before these slots are used.
 */
#include "app/life/camera/camera_screens.h"

#include "app/life/camera/gk_child_camera_view_controller.h"
#include "app/life/camera/video_view_controller.h"
#include "app/shell/screen_openers.h"

namespace CameraScreens {

void install(ScreenOpeners& openers) {
    openers.classCamera = [](const std::string& pkid, const std::string& approState) -> ScreenOpeners::Screen {
        auto page = std::make_shared<VideoViewController>();
        page->setPikd(pkid);
        page->setApproState(approState);
        page->setIsDefaule(false);
        return page;
    };
    openers.childCamera = []() -> ScreenOpeners::Screen { return std::make_shared<GKChildCameraViewController>(); };
}

}  // namespace CameraScreens
