// Serialising a 1 MB reply-shaped value to JSON text (toJSON), against
// nlohmann::json's dump() of the same document.
#include <nlohmann/json.hpp>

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

int main() {
    benchtool::note();
    const std::string text = replyText(1 << 20);
    auto ours = platform::Value::parseJSON(text);
    nlohmann::json theirs = nlohmann::json::parse(text);
    if (!ours) return 1;
    std::size_t sink = 0;
    benchtool::compare({.what = "serialise 1 MB to JSON",
                        .rounds = 15,
                        .prepare = {},
                        .ours = [&] { sink += ours->toJSON().size(); },
                        .anchor = [&] { sink += theirs.dump().size(); },
                        .anchorName = "nlohmann",
                        .goal = 1.0});
    return sink == 0;
}
