// Parsing a 1 MB reply-shaped document into a Value (parseJSON), against
// simdjson's DOM parse of the same padded bytes with a kept parser (and
// nlohmann's parse, for scale); serialising it (toJSON), 1 MB and 10 MB,
// against nlohmann::json's dump() of the same document.
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdlib>
#include <string>

#include "bench/side_by_side.h"
#include "platform/value/value.h"

namespace {

// Rows as the servers send them: texts (some Chinese, some with escapes),
// integers, doubles, booleans, nulls and a nested list.
std::string replyText(std::size_t bytes) {
    std::string text = "{\"flag\":1,\"data\":[";
    for (int row = 0; text.size() < bytes; ++row) {
        if (row > 0) text += ',';
        text += "{\"id\":" + std::to_string(100000 + row) + ",\"title\":\"市民服务 办事指南 第" + std::to_string(row) +
                "项\",\"summary\":\"Bus lines, parking \\\"permits\\\" and payments\\nline two\",\"price\":" +
                std::to_string(row) + ".25,\"open\":" + (row % 2 ? "true" : "false") +
                ",\"image\":null,\"tags\":[\"a\",\"b\",\"c\"],\"url\":\"http://example.invalid/p/" +
                std::to_string(row) + "?x=1&y=2\"}";
    }
    text += "]}";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) benchtool::onlyRowsWith() = argv[1];
    benchtool::note();
    std::size_t sink = 0;
    const std::string text = replyText(1 << 20);

    const simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    benchtool::compare({.what = "parse 1 MB into a Value",
                        .rounds = 15,
                        .prepare = {},
                        .ours = [&] { sink += platform::Value::parseJSON(text)->count(); },
                        .anchor = [&] { sink += parser.parse(padded).get_object().size(); },
                        .anchorName = "simdjson",
                        .goal = 2.0});
    benchtool::compare({.what = "parse 1 MB into a Value (nlohmann for scale)",
                        .rounds = 15,
                        .prepare = {},
                        .ours = [&] { sink += platform::Value::parseJSON(text)->count(); },
                        .anchor = [&] { sink += nlohmann::json::parse(text).size(); },
                        .anchorName = "nlohmann",
                        .goal = 0});

    for (const std::size_t megabytes : {1u, 10u}) {
        const std::string document = megabytes == 1 ? text : replyText(megabytes << 20);
        auto ours = platform::Value::parseJSON(document);
        nlohmann::json theirs = nlohmann::json::parse(document);
        if (!ours) return 1;
        const std::string what = "serialise " + std::to_string(megabytes) + " MB to JSON";
        benchtool::compare({.what = what.c_str(),
                            .rounds = megabytes == 1 ? 15 : 5,
                            .prepare = {},
                            .ours = [&] { sink += ours->toJSON().size(); },
                            .anchor = [&] { sink += theirs.dump().size(); },
                            .anchorName = "nlohmann",
                            .goal = 1.0});
    }
    return sink == 0;
}
