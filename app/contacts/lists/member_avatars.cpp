/*
 * Composes a group's avatar in one pass, with pictures that may arrive later. Each late picture
 * carries the tile number and the view's generation from the time of the request, which together
 * decide whether and where it may still be placed.
 */
#include "app/contacts/lists/member_avatars.h"

#include <cstddef>
#include <memory>

#include "app/account/city_server.h"
#include "app/common/ui_image_ex.h"
#include "platform/ui/group_avatar_view.h"

namespace {

constexpr const char* kDefaultAvatar = "chatListCellHead.png";

}  // namespace

void fillMemberAvatars(ui::GroupAvatarView& composer, const std::vector<SessionModel>& members) {
    composer.reset();
    // The total counts all rows, also those beyond the tiles shown.
    composer.setTotalEntries(static_cast<int>(members.size()));
    // Read after the reset above, since a value from before it would make late pictures look
    // outdated.
    const std::uint64_t generation = composer.generation();
    const std::weak_ptr<ui::Responder> weak = composer.weak_from_this();
    std::size_t added = 0;
    // With six rows and four tiles, rows 5, 4, 3 and 2 become tiles 0 to 3.
    for (auto it = members.rbegin(); it != members.rend() && added < ui::GroupAvatarView::kMaxTiles; ++it, ++added) {
        const std::string name = it->name.value_or("");
        const std::string path = it->imageURL.value_or("");
        ui::ImagePtr picture;
        if (path.empty()) {
            picture = ui::Image::named(kDefaultAvatar);
        } else {
            // A copy for the callback, as added moves on with the loop. It matches the tile
            // because each turn adds exactly one image.
            const std::size_t index = added;
            picture = UIImageEx::imageWithKeyInBackground(
                CityServer::baseAddress() + path, true, [weak, generation, index](const ui::ImagePtr& image) {
                    auto view = std::dynamic_pointer_cast<ui::GroupAvatarView>(weak.lock());
                    if (view && view->generation() == generation) view->setImageAt(index, image);
                });
        }
        composer.addImage(std::move(picture), ui::initialsOf(name));
    }
    composer.relayout();
}
