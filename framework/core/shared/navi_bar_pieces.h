#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/button.h"
#include "platform/ui/label.h"

// The pieces the framework's screens draw their own bars from, in the
// stored navigation-bar colour (ZKSharedLocalObject getNaviBackGroundHexColor).
namespace zk {

// The status-bar strip: a plain label across the screen, 20 points high.
std::shared_ptr<ui::Label> naviBarStatus();
// A centred white title in the system font of 20 points.
std::shared_ptr<ui::Label> naviBarTitle(const std::string& title, const ui::Rect& frame);
// A custom button at (0, 20), 47 × 47, showing the bundle picture `imageName`
// of "ZKVimbo.bundle" (also when highlighted if asked); no action.
std::shared_ptr<ui::Button> naviBarBackButton(std::string_view imageName, bool highlighted);

// A picture of "ZKVimbo.bundle": "ZKVimbo.bundle/" + `file` under the main
// bundle's resources; nullptr when it is missing.
ui::ImagePtr bundleImage(std::string_view bundleFolder, std::string_view file);

}  // namespace zk
