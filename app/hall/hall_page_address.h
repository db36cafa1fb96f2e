#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Value;
}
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

// The setting naming the bundled page the smart answer shows until the
// server's address arrives (a path below the resources).
inline constexpr std::string_view kPlaceholderSetting = "smartAnswerPlaceholderPage";
// The setting naming the photo-consultation module (its page title and its
// side-menu label).
inline constexpr std::string_view kPhotoConsultationNameSetting = "photoConsultationName";

// The bundled placeholder page as a file address; nothing when the
// setting names no file of the resources.
std::optional<std::string> placeholder();
std::string photoConsultationName();
// Whether the address is one a page may be loaded from: http or https, or
// the bundled placeholder.
bool loadable(std::string_view address);
// The page address a "wyzx/wyzx_consultPhoto" reply's data names ("url");
// nothing when it is missing, empty or no text.
std::optional<std::string> fromReply(const platform::Value& data);
// The record's page: its "url" kept as it is, then "?pos=" and "&guid=" with
// the values escaped as query values; nothing for a missing or empty "url".
std::optional<std::string> withRegion(std::string_view url, std::string_view pos, std::string_view guid);
// Loads the address in the page view when it is loadable; false (logged,
// nothing loaded) otherwise.
bool load(ui::WebView& webView, const std::optional<std::string>& address);

}  // namespace HallPageAddress
