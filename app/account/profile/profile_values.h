#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/account/city_account_operations.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// What the profile screens show of the record and the one road by which they
// change a field on the city server.

// "1" → "男", "" or "0" → "", anything else → "女".
std::string sexText(std::string_view sex);

// A number of at least 15 characters with the nine characters from index 5
// replaced by ten asterisks; a shorter one as it is.
std::string maskedIdCard(std::string_view idCard);

// The size a picture is scaled to before cropping: unchanged below 640 points
// wide, else the shorter side 640 with the aspect kept.
ui::Size avatarScaledSize(ui::Size size);
// The picture drawn to fill that size, centred; the picture itself when it
// needs no scaling; nullptr (and "could not scale image" in the log) when
// scaling fails.
ui::ImagePtr imageByScalingToMaxSize(const ui::ImagePtr& image);

// The reply of "updateuserinfo": accepted ("result" 0), or refused with the
// server's message (no reply counts as refused without one).
struct ProfileUpdateAnswer {
    bool accepted = false;
    bool replied = false;
    std::string message;
};
ProfileUpdateAnswer readProfileUpdate(const std::optional<std::string>& body);
// Sends "updateuserinfo" for the signed-in record's user id; the completion
// runs on the main queue and holds what it captures until then.
void sendProfileUpdate(std::string_view userId, CityAccount::ProfileField field, std::string_view value,
                       std::function<void(const ProfileUpdateAnswer&)> completion);

// The avatar of a record: with a stored path, fetched on a background queue
// from the city server (base + path) and handed to `show` on the main queue
// (nothing when it cannot be fetched or decoded); without one,
// "icon_default.png" at once.
void loadAvatar(std::string_view extend3, std::function<void(ui::ImagePtr)> show);
