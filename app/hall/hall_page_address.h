#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class WebView;
}

// The web pages the hall's records name (articles, common questions, the
// smart answer and the photo consultation).
namespace HallPageAddress {

// The script every hall page runs once loaded: each picture as wide as the page.
inline constexpr const char* kFitImagesScript =
    "javascript:var imgs = document.getElementsByTagName('img');for(var i = 0; i<imgs.length; i++)"
    "{imgs[i].style.width = '100%';imgs[i].style.height = 'auto';}";
inline constexpr const char* kLoadFailedMessage = "哎呀，网页加载错误了...";

// Whether the address is one a page may be loaded from: http or https.
bool loadable(std::string_view address);
// The record's page: its "url" kept as it is, then "?pos=" and "&guid=" with
// the values escaped as query values; nothing for a missing or empty "url".
std::optional<std::string> withRegion(std::string_view url, std::string_view pos, std::string_view guid);
// Loads the address in the page view when it is loadable; false (logged,
// nothing loaded) otherwise.
bool load(ui::WebView& webView, const std::optional<std::string>& address);

}  // namespace HallPageAddress
