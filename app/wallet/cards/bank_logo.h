#pragma once

#include <optional>
#include <string>

namespace ui {
class ImageView;
}

// A card's bank logo: "yp_banklogo" until the picture at the card's
// address has loaded. Only http(s) addresses are loaded; any other keeps
// the placeholder.
namespace BankLogo {

inline constexpr const char* kPlaceholder = "yp_banklogo";

void show(ui::ImageView& view, const std::optional<std::string>& address);

}  // namespace BankLogo
