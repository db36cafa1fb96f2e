/*
 * Finds the bundle's pages, decides whether an address lies among them, and passes texts and the
 * bridge object into a loaded page. The bridge goes in only after the web view's current address
 * has passed the folder check, so registration has to happen once the view has an address. Order
 * texts reach the page as script source, so each one is turned into a literal first.
 */
#include "app/wallet/gateway/gateway_page.h"

#include <filesystem>

#include "app/wallet/gateway/u_public.h"
#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/ui/url_request.h"
#include "platform/ui/web_view.h"

namespace GatewayPage {

namespace {

// The folder is resolved the same way as the file it is compared with, so a symbolic link in the
// install path does not make a bundled page look foreign.
std::filesystem::path pagesFolder() {
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::path(platform::Bundle::main().resourcePath()) / uPublic::getBundlePath("assets/newui");
    auto canonical = std::filesystem::weakly_canonical(folder, error);
    // Without a canonical form the path is only tidied as text, which still gives the comparison a
    // folder without ".." steps.
    return error ? folder.lexically_normal() : canonical;
}

}  // namespace

// An empty text means that no file address could be made for the path.
std::string address(const std::string& page) {
    const std::string path = platform::Bundle::main().resourcePath() + "/" + uPublic::getBundlePath(page);
    return ui::fileUrlForPath(path).value_or(std::string());
}

// Anything that is not a file address, or cannot be resolved, counts as outside.
bool isBundlePage(std::string_view url) {
    const auto path = ui::pathForFileUrl(url);
    if (!path) return false;
    std::error_code error;
    auto file = std::filesystem::weakly_canonical(*path, error);
    if (error) return false;
    const std::filesystem::path folder = pagesFolder();
    // With the folder /b/newui, the file /b/newui/cashier.html gives "cashier.html" and passes,
    // while /b/other.html gives "../other.html" and fails on its first part. Comparing whole path
    // parts also keeps out a sibling such as /b/newui2, which a plain text prefix would let in.
    auto relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

std::string scriptLiteral(std::string_view text) {
    std::string literal = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '"': literal += "\\\""; break;
        case '\\': literal += "\\\\"; break;
        case '\n': literal += "\\n"; break;
        case '\r': literal += "\\r"; break;
        default:
            // U+2028 and U+2029 end a line in a script too.
            if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
                literal += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                // The loop's own step adds the third byte, so the whole UTF-8 sequence is
                // replaced. Other characters starting with E2 are copied byte by byte.
                i += 2;
            } else {
                literal += c;
            }
        }
    }
    return literal + "\"";
}

// Both texts must go through scriptLiteral: a bare quote or line break in an order would end the
// literal early and break the call.
void callInitCashier(ui::WebView& webView, const std::string& first, const std::string& second) {
    webView.stringByEvaluatingJavaScriptFromString("initCashier(" + scriptLiteral(first) + ", " +
                                                   scriptLiteral(second) + ")");
}

void registerBridge(ui::WebView& webView, const std::shared_ptr<ui::ScriptObject>& bridge) {
    const auto& context = webView.scriptContext();
    if (!context) return;
    if (!webView.url() || !isBundlePage(*webView.url())) {
        platform::logWarning("payment gateway: no bridge for a page outside the module's bundle");
        // Overwrites the name, so a bridge set earlier in this same context does not stay
        // reachable for the outside page.
        context->setObject(kBridgeName, nullptr);
        return;
    }
    context->setObject(kBridgeName, bridge);
}

}  // namespace GatewayPage
