/*
 * Feeds NUL-terminated JSON texts to the pipe reader and checks which messages come out. The first
 * test delivers one byte stream in pieces of different sizes and expects the same three messages
 * each time. The second checks the parser's refusals directly, then the reader's skip counter and
 * its byte limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/web/devtools_message.h"

namespace {

using platform::web::PipeMessageReader;
using platform::web::readDevToolsMessage;

std::string framed(std::initializer_list<std::string> texts) {
    std::string out;
    // Adding the char '\0' appends a real NUL byte; adding the literal "\0" would append nothing
    // and leave the messages unseparated.
    for (const auto& text : texts) out += text + '\0';
    return out;
}

TEST(PipeMessageReader, CutsAtNulBytesWhereverTheReadsEnd) {
    const std::string bytes = framed({R"({"id":1,"result":{"a":1}})", R"({"method":"Page.loadEventFired","sessionId":"S","params":{}})",
                                      R"({"id":2,"error":{"message":"No node"}})"});
    // With step 3 the first text, 25 bytes long, ends inside a piece: bytes 24 to 26 are its last
    // brace, the NUL and the next message's opening brace.
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, bytes.size()}) {
        SCOPED_TRACE(step);
        PipeMessageReader reader;
        std::vector<platform::web::DevToolsMessage> messages;
        for (std::size_t at = 0; at < bytes.size(); at += step)
            for (auto& m : reader.feed(std::string_view(bytes).substr(at, step))) messages.push_back(std::move(m));
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[0].id, 1);
        EXPECT_EQ(messages[0].result["a"].intValue(), 1);
        EXPECT_EQ(messages[1].method, "Page.loadEventFired");
        EXPECT_EQ(messages[1].sessionId, "S");
        EXPECT_EQ(messages[2].error, "No node");
        EXPECT_EQ(reader.pending(), 0u);
    }
}

TEST(PipeMessageReader, SkipsWhatIsNoMessageAndStopsPastTheLimit) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"not json", "not JSON"},
        {"[1]", "not a JSON object"},
        {R"({"id":"7","result":{}})", "the id is not a whole number"},
        {R"({"id":-1,"result":{}})", "the id is not a whole number"},
        {R"({"id":1.5,"result":{}})", "the id is not a whole number"},
        {R"({"method":3})", "the method is not a name"},
        {R"({"params":{}})", "neither a reply nor an event"},
        {R"({"method":"X","sessionId":5})", "the session id is not a text"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(readDevToolsMessage(c.text, &why)) << c.text;
        // Compares only the start, so the reason may go on with details after the expected words.
        EXPECT_EQ(why.substr(0, std::string(c.why).size()), c.why) << c.text;
    }
    // A reply without a result object still reads, with an empty one.
    auto bare = readDevToolsMessage(R"({"id":4})");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->result.isObject());

    PipeMessageReader reader(32);
    auto first = reader.feed(framed({"garbage", R"({"id":1})"}));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(reader.skipped(), 1u);
    // A message that never ends within the limit: nothing after it is read.
    EXPECT_TRUE(reader.feed(std::string(40, 'x')).empty());
    EXPECT_TRUE(reader.failed());
    // The failure is final: even a complete, valid message yields nothing afterwards.
    EXPECT_TRUE(reader.feed(framed({R"({"id":2})"})).empty());
}

}  // namespace
