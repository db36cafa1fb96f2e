/*
 * Holds the display forms of profile values, the scaling of a picked picture, the sending of a
 * profile change and the loading of an avatar. Replies of the city server are reduced to a
 * ProfileUpdateAnswer, so callers need not parse them.
 */
#include "app/account/profile/profile_values.h"

#include <cmath>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/utf16.h"

std::string sexText(std::string_view sex) {
    if (sex == "1") return "男";
    if (sex.empty() || sex == "0") return "";
    return "女";
}

// Lengths count UTF-16 units. "123456789012345678" becomes "12345**********5678": one character
// longer than the input, because ten asterisks stand for nine digits.
std::string maskedIdCard(std::string_view idCard) {
    const std::string text(idCard);
    if (platform::utf16Length(text) < 15) return text;
    return platform::utf16Substring(text, 0, 5) + "**********" +
           platform::utf16Substring(text, 14, platform::utf16Length(text) - 14);
}

// 1280 x 960 gives about 853 x 640, and 960 x 1280 gives 640 x 853. A wide, low picture grows: 640
// x 320 becomes 1280 x 640. The height test keeps the division from meeting zero.
ui::Size avatarScaledSize(ui::Size size) {
    if (size.width < 640 || size.height <= 0) return size;
    if (size.width > size.height) return {size.width * 640 / size.height, 640};
    return {640, size.height * 640 / size.width};
}

ui::ImagePtr imageByScalingToMaxSize(const ui::ImagePtr& image) {
    if (!image) return nullptr;
    const ui::Size size = image->size();
    if (size.width < 640) return image;
    const ui::Size target = avatarScaledSize(size);
    // The target keeps the aspect, so filling it is a plain scale.
    auto scaled = image->scaledTo({std::round(target.width), std::round(target.height)});
    if (!scaled) platform::logInfo("could not scale image");
    return scaled;
}

ProfileUpdateAnswer readProfileUpdate(const std::optional<std::string>& body) {
    ProfileUpdateAnswer answer;
    // Without a body the defaults stand: not accepted, not replied, no message.
    if (!body) return answer;
    answer.replied = true;
    const CityServerReply reply = CityServerReply::parse(*body);
    answer.accepted = reply.succeeded(CityAccount::kUpdateuserinfo.test);
    answer.message = reply.message();
    return answer;
}

void sendProfileUpdate(std::string_view userId, CityAccount::ProfileField field, std::string_view value,
                       std::function<void(const ProfileUpdateAnswer&)> completion) {
    CityServer::post(CityAccount::updateuserinfo(userId, field, value),
                     [completion = std::move(completion)](std::optional<std::string> body) {
                         if (completion) completion(readProfileUpdate(body));
                     });
}

void loadAvatar(std::string_view extend3, std::function<void(ui::ImagePtr)> show) {
    if (extend3.empty()) {
        show(ui::Image::named("icon_default.png"));
        return;
    }
    const auto address = CityServer::fileAddress(extend3);
    // Here show is not called, so the view keeps what it had.
    if (!address) return;
    // sendSync blocks, hence the background queue. The address is copied because the caller's
    // extend3 view may be gone by then.
    platform::DispatchQueue::global()->async([address = *address, show = std::move(show)] {
        platform::HttpRequest request = platform::HttpRequest::get(address);
        request.timeoutSeconds = CityServer::timeoutSeconds();
        platform::HttpResult result = platform::HttpClient::sendSync(std::move(request));
        ui::ImagePtr image;
        if (result.response && result.response->status >= 200 && result.response->status < 300) {
            const std::string& text = result.response->body;
            const platform::Bytes body(text.begin(), text.end());
            image = ui::Image::fromData(body);
        }
        if (!image) return;
        // Capturing by reference works because runSync waits, so image and show outlive the block.
        platform::RunLoop::main().runSync([&] { show(image); });
    });
}
