// A city's similar-road reply of 2,000 roads (two directions and a video
// each), as "/road/alias/" sends it: the JSON parsed and every road read into
// its record, and the reading alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "framework/roads/followed/road_replies.h"
#include "platform/value/value.h"

namespace {

// Builds one JSON array as text. Road r gets its own name, code, length and position, so the
// records differ: road 1 is "R1", 1001 long, at latitude 30.2001 and longitude 120.1001.
std::string twoThousandRoads() {
    std::string text = "[";
    for (int r = 0; r < 2000; ++r) {
        const double lat = 30.2 + r * 0.0001, lon = 120.1 + r * 0.0001;
        // snprintf cuts off whatever passes 1,023 bytes, which would leave broken JSON, so a
        // longer template needs a larger buffer.
        char road[1024];
        // The arguments must follow the order of the placeholders. The first writes the comma
        // before each road but road 0, and coordinates go longitude first.
        std::snprintf(road, sizeof road,
                      R"(%s{"name":"道路%d","code":"R%d","dirAttr":"0","otherName":"","cityCode":"0571","favRoad":"0",)"
                      R"("areaCode":"380702","areaName":"澄岚区","roadLen":"%d","limitSpeed":"50","fastSpeed":"50",)"
                      R"("lstRoadDir":[{"roadDirS":"%.6f,%.6f","roadDirE":"%.6f,%.6f","roadDir":"2","roadLen":"%d",)"
                      R"("roadDirSName":"人民路","roadDirEName":"文三路"},{"roadDirS":"%.6f,%.6f","roadDirE":"%.6f,%.6f",)"
                      R"("roadDir":"1","roadLen":"%d","roadDirSName":"文三路","roadDirEName":"人民路"}],)"
                      R"("lstVideoDto":[{"name":"路口%d","videoUrl":"/fw/zk-inf/files/%d.mp4","coor":"%.6f,%.6f"}]})",
                      r == 0 ? "" : ",", r, r, 1000 + r, lon, lat, lon + 0.01, lat, 1000 + r, lon + 0.01, lat, lon, lat,
                      1000 + r, r, r, lon, lat);
        text += road;
    }
    return text + "]";
}

// The text is made before the loop. The parsed reply and the records are destroyed inside it, so
// each iteration also pays for freeing them.
void aliasReplyParsedAndRead(benchmark::State& state) {
    const std::string text = twoThousandRoads();
    std::size_t roads = 0;
    for (auto _ : state) {
        const auto reply = platform::Value::parseJSON(text);
        auto records = zk::roads::readRoadList(*reply);
        // Kept for the "roads" counter, which should show 2,000; a smaller number means that roads
        // were dropped in reading.
        roads = records->items().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["roads"] = static_cast<double>(roads);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(aliasReplyParsedAndRead)->Unit(benchmark::kMillisecond);

// The reply is parsed once, outside the timing, so the gap between this time and the one above is
// roughly the cost of parsing.
void aliasReplyReadOnly(benchmark::State& state) {
    const auto reply = platform::Value::parseJSON(twoThousandRoads());
    for (auto _ : state) benchmark::DoNotOptimize(zk::roads::readRoadList(*reply));
}
BENCHMARK(aliasReplyReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
