#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ui {
class ScriptObject;
class WebView;
}  // namespace ui

// What the cashier and the cloud-pay screen share about their pages: both
// show only the pages of the module's bundle ("RararuvORU.bundle/assets/
// newui/"), the bridge goes only into those, and the page is handed its
// order through `initCashier`.
namespace GatewayPage {

inline constexpr const char* kCashierPage = "assets/newui/cashier.html";
inline constexpr const char* kCloudPayPage = "assets/newui/qrCodePay.html";
inline constexpr const char* kBridgeName = "RuvoAppPayJS";
inline constexpr std::string_view kQuitSuccessLink = "ruvopay://h5quit?result=success";
inline constexpr std::string_view kQuitCancelLink = "ruvopay://h5quit?result=cancel";
inline constexpr std::string_view kQuitFailLink = "ruvopay://h5quit?result=fail";

// The file address of a page of the module's bundle.
std::string address(const std::string& page);
// Whether an address is a file of the bundle's pages (after resolving "..").
bool isBundlePage(std::string_view url);

// A JavaScript string literal of the text: double quotes, with quotes,
// backslashes, line breaks and U+2028/U+2029 escaped.
std::string scriptLiteral(std::string_view text);
// `initCashier(a, b)` in the page, both arguments as literals.
void callInitCashier(ui::WebView& webView, const std::string& first, const std::string& second);
// Registers the bridge object in the page's script context, only for a page
// of the bundle (anything else is logged and gets none).
void registerBridge(ui::WebView& webView, const std::shared_ptr<ui::ScriptObject>& bridge);

}  // namespace GatewayPage
