/*
 * Chooses between a card's remote logo and the local placeholder by the scheme of the address.
 */
#include "app/wallet/cards/bank_logo.h"

#include "app/common/address_origin.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"

namespace BankLogo {

void show(ui::ImageView& view, const std::optional<std::string>& address) {
    auto placeholder = ui::Image::named(kPlaceholder);
    const auto origin = address ? addressOrigin(*address) : std::nullopt;
    // An absent address also leaves `origin` empty, so past this test `*address` holds a value.
    if (!origin || (origin->scheme != "http" && origin->scheme != "https")) {
        view.setImage(placeholder);
        return;
    }
    view.setImageWithURL(*address, placeholder);
}

}  // namespace BankLogo
