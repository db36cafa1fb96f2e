// The bridge's own links, read apart from the bridge so that they can be
// tested and fuzzed without a web view.
#include "app/common/js_bridge.h"

#include "platform/ui/url_request.h"

bool JSBridge::isBridgeLink(std::string_view url) { return ui::urlScheme(url) == kScheme; }

std::string JSBridge::postLinkId(std::string_view url) {
    if (!isBridgeLink(url)) return {};
    std::string host = ui::urlHost(url);
    if (!host.starts_with(kPostHostPrefix)) return {};
    std::string id = host.substr(kPostHostPrefix.size());
    if (id.empty() || id.size() > kMaxIdDigits) return {};
    for (char c : id)
        if (c < '0' || c > '9') return {};
    return id;
}
