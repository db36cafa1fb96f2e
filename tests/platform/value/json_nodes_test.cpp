// The values of a parsed document share blocks of memory: a value kept from
// a document must outlive the rest of it, on whatever thread each part goes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/value/value.h"

namespace platform {
namespace {

std::string rows(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"row number " + std::to_string(i) +
                " with a long enough name\",\"tags\":[true,null,1.5]}";
    }
    return text + "]";
}

TEST(ValueJSONNodes, AValueKeptFromADocumentOutlivesIt) {
    Value kept, keptCopy;
    {
        auto document = Value::parseJSON(rows(2000));
        ASSERT_TRUE(document);
        kept = (*document)[1234]["name"];
        keptCopy = (*document)[1999];
    }
    // Other documents reuse the freed memory meanwhile.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Value::parseJSON(rows(2000)));
    EXPECT_EQ(kept.text(), "row number 1234 with a long enough name");
    EXPECT_EQ(keptCopy["tags"], Value::array({true, Value::null(), 1.5}));
    // A change copies: the document's nodes stay as they were.
    Value changed = keptCopy;
    changed.set("id", "other");
    EXPECT_EQ(keptCopy["id"].integerValue(), 1999);
    EXPECT_EQ(changed["id"].text(), "other");
}

TEST(ValueJSONNodes, PartsOfADocumentFreedOnOtherThreads) {
    auto document = Value::parseJSON(rows(3000));
    ASSERT_TRUE(document);
    std::vector<Value> parts(document->items().begin(), document->items().end());
    document.reset();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        std::vector<Value> mine(parts.begin() + t * 750, parts.begin() + (t + 1) * 750);
        threads.emplace_back([mine = std::move(mine), t]() mutable {
            // Each thread parses too, so freed blocks and new ones mix.
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(Value::parseJSON(rows(500)));
            EXPECT_EQ(mine[10]["id"].integerValue(), t * 750 + 10);
            mine.clear();
        });
    }
    parts.clear();
    for (auto& thread : threads) thread.join();
}

// A thread's last document goes with the thread, and a value it handed over
// stays good after it ended.
TEST(ValueJSONNodes, AValueFromAThreadThatEnded) {
    Value handedOver;
    std::thread([&] {
        auto document = Value::parseJSON(rows(1000));
        ASSERT_TRUE(document);
        handedOver = (*document)[999];
    }).join();
    EXPECT_EQ(handedOver["id"].integerValue(), 999);
    handedOver = Value();
}

}  // namespace
}  // namespace platform
