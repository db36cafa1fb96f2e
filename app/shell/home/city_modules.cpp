/*
 * Puts together the address, title and mode of each web module, without opening anything. Server
 * bases come from the settings, the region from user defaults and the account and token from the
 * signed-in user, all read again on each call. A result is therefore a snapshot, and a later
 * change of region or user needs a new call.
 */
#include "app/shell/home/city_modules.h"

#include <charconv>

#include "app/common/user_utils.h"
#include "app/common/web_modles_vc.h"
#include "platform/bundle/settings.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"

namespace CityModules {
namespace {

using Mode = ScreenOpeners::WebModule::Mode;

constexpr std::string_view kForumSetting = "forumPageAddress";

std::string setting(std::string_view key) { return platform::Settings::shared().string(key); }
std::string web() { return setting(WebModlesVC::kWebServerSetting); }
std::string secondWeb() { return setting(WebModlesVC::kSecondWebServerSetting); }
// A missing value becomes an empty parameter, so the parameter's name stays in the address.
std::string q(const std::optional<std::string>& value) { return platform::escapeFormValue(value.value_or("")); }

ScreenOpeners::WebModule module(std::string url, std::string title, Mode mode = Mode::Plain) {
    return {std::move(url), std::move(title), mode};
}

}  // namespace

// Text after the digits is ignored: " +12ab" skips the space and the plus sign, then gives 12.
int regionId() {
    const std::string pos = platform::UserDefaults::standard().stringForKey("pos").value_or("");
    // The leading decimal number, as the platform reads a text's integer.
    std::size_t start = 0;
    while (start < pos.size() && (pos[start] == ' ' || pos[start] == '\t')) ++start;
    long long value = 0;
    const char* begin = pos.data() + start;
    const char* end = pos.data() + pos.size();
    // std::from_chars takes a leading minus but not a plus, so the plus is stepped over here.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Covers both text without a leading number and one too large for long long.
    if (ec != std::errc()) return 0;
    // The range is checked before narrowing: 3000000000 fits long long but not int, so it gives 0
    // and not a wrapped value.
    if (value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int>(value);
}

ScreenOpeners::WebModule myEday() {
    const UserInfo user = UserUtils::userInfo();
    return module(web() + std::string(WebModlesVC::kMyEdayMainPath) + "?account=" + q(user.useraccount) +
                      "&regionId=" + std::to_string(regionId()) + "&userToken=" + q(user.token),
                  "我的E天");
}

ScreenOpeners::WebModule tongcg() {
    return module(web() + "/web/tongcg/index.html?regionId=" + std::to_string(regionId()), "同城购", Mode::TCG);
}

ScreenOpeners::WebModule quenmar() {
    return module(secondWeb() + "/web/quenm/quenm_main.html", "Quenmar", Mode::QNM);
}

ScreenOpeners::WebModule inquiry() {
    return module(secondWeb() + std::string(WebModlesVC::kInquiryMainPath), "查询");
}

// Unlike quenmar, this uses the first web server and the plain mode, and it identifies the user by
// token.
ScreenOpeners::WebModule quenmarWithToken() {
    return module(web() + "/web/quenm/quenm_main.html?userToken=" + q(UserUtils::userInfo().token) +
                      "&regionId=" + std::to_string(regionId()),
                  "Quenmar");
}

ScreenOpeners::WebModule inquiryOnWebServer() { return module(web() + std::string(WebModlesVC::kInquiryMainPath), "查询"); }

ScreenOpeners::WebModule qyt() {
    return module(web() + "/web/qyt/qyt_main.html?regionId=" + std::to_string(regionId()), "企业通");
}

ScreenOpeners::WebModule forum() { return module(setting(kForumSetting), "Vimbo吧"); }

}  // namespace CityModules
