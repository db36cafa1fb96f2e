// The three outside ticket-search pages the traffic module opens (flights,
// long-distance coaches, trains), each a search form that answers a few
// sample rows for the places asked for.
#include <string>

#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"

namespace sandbox::web {

namespace {

struct TicketKind {
    const char* path;   // below the web server
    const char* title;
    const char* what;   // 航班 / 车次
    const char* rows[3][3];  // number, departure, duration
};

const TicketKind kKinds[] = {
    {"/tickets/flight/h5/flight/", "航班查询", "航班",
     {{"VM5101", "08:05", "2小时10分"}, {"VM5133", "12:40", "2小时05分"}, {"VM5177", "19:25", "2小时15分"}}},
    {"/tickets/coach/", "汽车票查询", "班次",
     {{"K0712", "07:30", "3小时"}, {"K0730", "10:00", "3小时20分"}, {"K0755", "15:45", "3小时"}}},
    {"/tickets/train/", "火车票查询", "车次",
     {{"G7502", "06:58", "1小时02分"}, {"G7534", "09:16", "58分"}, {"D3127", "14:03", "1小时35分"}}},
};

Reply ticketPage(const TicketKind& kind, const Request& request) {
    const std::string from = request.field("from_city").value_or("");
    const std::string to = request.field("to_city").value_or("");
    // No action: the search goes to the page's own address, whatever prefix it is served under.
    std::string body = "<form method=\"get\">\n<input name=\"from_city\" placeholder=\"出发地\" value=\"" + htmlEscaped(from) +
                       "\">\n<input name=\"to_city\" placeholder=\"目的地\" value=\"" + htmlEscaped(to) +
                       "\">\n<button type=\"submit\">查询</button>\n</form>\n";
    if (!from.empty() || !to.empty()) {
        body += "<h2>" + htmlEscaped(from) + " → " + htmlEscaped(to) + "</h2>\n<table>\n<tr><th>" + kind.what +
                "</th><th>出发</th><th>历时</th></tr>\n";
        for (const auto& row : kind.rows)
            body += "<tr><td>" + std::string(row[0]) + "</td><td>" + row[1] + "</td><td>" + row[2] + "</td></tr>\n";
        body += "</table>\n";
    }
    body += "<p>本页是本地沙盒提供的示例页面，不售出任何车票。</p>\n";
    return htmlPage(kind.title, body);
}

}  // namespace

void installTicketPages(Installer& installer) {
    for (const TicketKind& kind : kKinds)
        installer.routes(ServerId::Web).get(kind.path, [&kind](const Request& request, Context&) {
            return ticketPage(kind, request);
        });
}

}  // namespace sandbox::web
