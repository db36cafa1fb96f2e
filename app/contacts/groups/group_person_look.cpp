/*
 * Copies one account's personal row into plain texts, then picks the name and the avatar from that
 * copy without asking the database again.
 */
#include "app/contacts/groups/group_person_look.h"

#include <utility>

#include "app/account/city_server.h"
#include "app/common/ui_image_ex.h"
#include "app/contacts/chat_db_manager.h"

namespace {
constexpr const char* kDefaultAvatar = "chatListCellHead.png";
}  // namespace

GroupPersonLook GroupPersonLook::of(const std::string& account) {
    GroupPersonLook look;
    const auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(account);
    // The look goes back with `found` false and empty texts, so name() gives the fallback.
    if (!row) return look;
    look.found = true;
    look.imagePath = row->image.value_or("");
    look.nickname = row->username.value_or("");
    look.remark = row->remark.value_or("");
    return look;
}

std::string GroupPersonLook::name(const std::string& fallback) const {
    if (!remark.empty()) return remark;
    if (!nickname.empty()) return nickname;
    return fallback;
}

ui::ImagePtr GroupPersonLook::avatar(std::function<void(const ui::ImagePtr&)> arrived) const {
    // Tested before the base address is put in front, as the joined text would no longer be empty.
    // `arrived` is not called on this path.
    if (imagePath.empty()) return ui::Image::named(kDefaultAvatar);
    return UIImageEx::imageWithKeyInBackground(CityServer::baseAddress() + imagePath, false, std::move(arrived));
}
