// The weather of the city and the community picture.
#include "platform/value/value.h"
#include "sandbox/core/sample_pictures.h"
#include "sandbox/core/context.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"

namespace sandbox::web {

namespace {

// The weather service's reply, as the web server passes it on.
Reply weather(const Request&, Context&) {
    // The reply is fixed whatever the request holds. Numbers are sent as strings, temperatures
    // included.
    platform::Value now = platform::Value::object(
        {{"tmp", "12"}, {"cond", platform::Value::object({{"code", "101"}, {"txt", "多云"}})}});
    platform::Value today = platform::Value::object(
        {{"date", "2026-12-17"}, {"tmp", platform::Value::object({{"min", "6"}, {"max", "14"}})}});
    platform::Value entry = platform::Value::object(
        {{"status", "ok"}, {"now", now}, {"daily_forecast", platform::Value::array({today})}});
    // The entry sits in an array under the service's name, so a reader finds the current
    // temperature, "12", at that key, element 0, then "now" and "tmp".
    return Reply::json(platform::Value::object({{"HeWeather data service 3.0", platform::Value::array({entry})}}));
}

// The route covers what lies below "/web/test", so the exact path is checked here. An empty string
// from samplePicture means there is no picture and becomes a 500.
Reply communityPicture(const Request& request, Context&) {
    if (request.path != "/web/test.png") return Reply::text(404, "not found");
    std::string png = samplePicture("community");
    if (png.empty()) return Reply::text(500, "no picture");
    return Reply::file(std::move(png), "image/png");
}

}  // namespace

void installWeather(Installer& installer) {
    installer.routes(ServerId::Web).post("/web/server/weather/getWeather", weather);
    installer.routes(ServerId::Web).getBelow("/web/test", communityPicture);
}

}  // namespace sandbox::web
