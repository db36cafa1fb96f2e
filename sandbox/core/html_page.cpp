#include "sandbox/core/html_page.h"

namespace sandbox {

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

Reply htmlPage(std::string_view title, std::string_view bodyHtml) {
    Reply reply = Reply::text(200, "<html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title) +
                                       "</title></head><body>" + std::string(bodyHtml) + "</body></html>");
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

}  // namespace sandbox
