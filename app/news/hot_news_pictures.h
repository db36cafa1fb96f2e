#pragma once

#include <string>
#include <string_view>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

// Pictures and avatars of reader news from the city server: the path is
// joined onto the base address (checked to stay on the base's origin); an
// address that would leave it loads nothing and keeps the placeholder.
namespace HotNewsPictures {

void loadInto(ui::Button& button, std::string_view path, ui::ImagePtr placeholder);
void loadInto(ui::ImageView& view, std::string_view path, ui::ImagePtr placeholder);

}  // namespace HotNewsPictures
