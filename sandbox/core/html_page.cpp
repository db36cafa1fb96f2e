/*
 * Assembles complete HTML pages with an inline stylesheet, so a page needs no second request for
 * its style. Titles are escaped on the way in, while the body is inserted exactly as given.
 */
#include "sandbox/core/html_page.h"

namespace sandbox {

// Works in one pass over the input, so the ampersands it adds are not escaped again: "a<b" becomes
// "a&lt;b". Both quote characters are replaced, which lets the result stand inside a quoted
// attribute. Other bytes, UTF-8 sequences included, pass unchanged.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// One small stylesheet for every page of the sandbox: a phone's width,
// readable type, buttons a finger can hit.
constexpr std::string_view kPageStyle =
    "body{font-family:sans-serif;margin:0;padding:12px;color:#333;background:#f6f6f6;font-size:15px}"
    "h1{font-size:20px;color:#2a8fd8;margin:4px 0 12px}"
    "a{color:#2a8fd8}"
    "ul.links{list-style:none;padding:0}ul.links li{background:#fff;margin:6px 0;padding:10px;border-radius:6px}"
    "img.banner{width:100%;height:96px;object-fit:cover;border-radius:8px}"
    "form{background:#fff;padding:10px;border-radius:6px;margin:10px 0}"
    "input,textarea{font-size:15px;width:100%;box-sizing:border-box;margin:4px 0;padding:6px}"
    "input[type=radio]{width:auto}"
    "button{font-size:15px;margin:4px 4px 4px 0;padding:8px 14px;border:0;border-radius:6px;"
    "background:#2a8fd8;color:#fff}"
    ".answer{background:#e7f4e4;padding:10px;border-radius:6px}";

// Callers must run htmlEscaped over outside text before placing it in bodyHtml.
Reply htmlPage(std::string_view title, std::string_view bodyHtml) {
    Reply reply = Reply::text(200, "<html><head><meta charset=\"utf-8\">"
                                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                   "<style>" + std::string(kPageStyle) + "</style><title>" + htmlEscaped(title) +
                                       "</title></head><body>" + std::string(bodyHtml) + "</body></html>");
    // Replaces the type set by Reply::text, so that browsers render the page as HTML.
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

}  // namespace sandbox
