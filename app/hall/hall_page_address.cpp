/*
 * Builds, checks and loads the addresses of hall web pages. They come from a setting, a reply or a
 * record, and load() passes one to the web view only after loadable() accepts it. fromReply() and
 * withRegion() test for empty text but not for the scheme.
 */
#include "app/hall/hall_page_address.h"

#include <cctype>

#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/url_request.h"
#include "platform/value/value.h"
#include "platform/ui/web_view.h"

namespace HallPageAddress {

namespace {

// Only the text is folded, so the prefix must be given in lower case. The cast keeps tolower
// defined for bytes above 127.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::optional<std::string> placeholder() {
    const std::string name = platform::Settings::shared().string(kPlaceholderSetting);
    // A name of the resources only: no way out of the bundle.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return std::nullopt;
    return ui::fileUrlForPath(platform::Bundle::main().resourcePath() + "/" + name);
}

std::string photoConsultationName() {
    return platform::Settings::shared().string(kPhotoConsultationNameSetting);
}

std::optional<std::string> fromReply(const platform::Value& data) {
    const auto& url = data["url"];
    if (!url.isString() || url.stringValue().empty()) return std::nullopt;
    return url.stringValue();
}

bool loadable(std::string_view address) {
    // The bundled page has neither scheme tested below, so it is matched first and must be equal
    // to the last byte.
    if (const auto bundled = placeholder(); bundled && address == *bundled) return true;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (startsWithNoCase(address, scheme) && address.size() > scheme.size()) return true;
    return false;
}

std::optional<std::string> withRegion(std::string_view url, std::string_view pos, std::string_view guid) {
    if (url.empty()) return std::nullopt;
    // The url "page" with pos "1" and guid "2" gives "page?pos=1&guid=2".
    return std::string(url) + "?pos=" + platform::escapeFormValue(pos) + "&guid=" + platform::escapeFormValue(guid);
}

bool load(ui::WebView& webView, const std::optional<std::string>& address) {
    if (!address || !loadable(*address)) {
        // The address itself may carry a token: only that it was refused is logged.
        platform::logInfo("hall page: no http(s) address to load");
        return false;
    }
    webView.loadRequest(ui::UrlRequest(*address));
    return true;
}

}  // namespace HallPageAddress
