/*
 * Builds the labels and back button from which screens assemble their own navigation bar, and
 * loads bundle pictures by path. The strip and the title take their background from the stored
 * colour at the moment they are created. Each call makes a new view, which the caller has to place
 * in its screen.
 */
#include "framework/core/shared/navi_bar_pieces.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

namespace zk {

namespace {

// A stored text that colourFromHex cannot read gives a clear bar, not an error.
ui::Color barColour() { return colourFromHex(ZKSharedLocalObject::getNaviBackGroundHexColor()); }

}  // namespace

std::shared_ptr<ui::Label> naviBarStatus() {
    // The width is the screen's at creation; nothing here adjusts it afterwards.
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, ui::Screen::main().bounds().size.width, 20));
    label->setBackgroundColor(barColour());
    return label;
}

std::shared_ptr<ui::Label> naviBarTitle(const std::string& title, const ui::Rect& frame) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(title);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(colourFromHex("ffffff"));
    label->setFont(ui::Font::systemFont(20));
    label->setBackgroundColor(barColour());
    return label;
}

std::shared_ptr<ui::Button> naviBarBackButton(std::string_view imageName, bool highlighted) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The top edge of 20 puts the button directly below the status strip.
    button->setFrame(ui::Rect(0, 20, 47, 47));
    auto image = ui::Image::named("ZKVimbo.bundle/" + std::string(imageName));
    button->setImage(image, ui::ControlState::Normal);
    if (highlighted) button->setImage(image, ui::ControlState::Highlighted);
    return button;
}

ui::ImagePtr bundleImage(std::string_view bundleFolder, std::string_view file) {
    return ui::Image::fromFile(platform::Bundle::main().resourcePath() + "/" + std::string(bundleFolder) + "/" +
                               std::string(file));
}

}  // namespace zk
