// The weather of the city, the community picture and the web modules' pages
// that the side menu opens.
#include "platform/value/value.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/html_page.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"

namespace sandbox::web {

namespace {

// The weather service's reply, as the web server passes it on.
Reply weather(const Request&, Context&) {
    platform::Value now = platform::Value::object(
        {{"tmp", "12"}, {"cond", platform::Value::object({{"code", "101"}, {"txt", "多云"}})}});
    platform::Value today = platform::Value::object(
        {{"date", "2026-12-17"}, {"tmp", platform::Value::object({{"min", "6"}, {"max", "14"}})}});
    platform::Value entry = platform::Value::object(
        {{"status", "ok"}, {"now", now}, {"daily_forecast", platform::Value::array({today})}});
    return Reply::json(platform::Value::object({{"HeWeather data service 3.0", platform::Value::array({entry})}}));
}

Reply communityPicture(const Request& request, Context&) {
    if (request.path != "/web/test.png") return Reply::text(404, "not found");
    std::string png = samplePicture("community");
    if (png.empty()) return Reply::text(500, "no picture");
    return Reply::file(std::move(png), "image/png");
}

// A page standing for each web module: its title and the query it got.
Reply modulePage(const Request& request, Context&) {
    std::string query;
    for (const auto& [name, value] : request.query) query += "<li>" + htmlEscaped(name) + "</li>";
    return htmlPage("Vimbo", "<h1>" + htmlEscaped(request.path) + "</h1><ul>" + query + "</ul>");
}

}  // namespace

void installWeather(Installer& installer) {
    installer.routes(ServerId::Web).post("/web/server/weather/getWeather", weather);
    installer.routes(ServerId::Web).getBelow("/web/test", communityPicture);
    for (const char* folder : {"/web/tongcg/", "/web/myEday/", "/web/qyt/"})
        installer.routes(ServerId::Web).getBelow(folder, modulePage);
    for (const char* folder : {"/web/quenm/", "/web/inquiry/"})
        installer.routes(ServerId::SecondWeb).getBelow(folder, modulePage);
}

}  // namespace sandbox::web
