/*
 * Sends requests through the shared DataAccess to a local fake server and checks what reaches the
 * server, what the caller is given and what is logged. Most tests set up a route and call post,
 * which runs the main loop until the recording caller has an answer, then compare its data and
 * action. Any HTTP reply counts as data, even an error page; only a failed transport gives none.
 * The action number comes back unchanged either way, which is how a caller tells its requests
 * apart.
 */
#include "app/common/data_access.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

// One call of finishLoadData. Absent data means that the request failed, while an empty string is
// a reply whose body was empty.
struct Answer {
    std::optional<std::string> data;
    int action;
};

// Records every answer it gets; `answers` outlives the caller.
class RecordingCaller : public Caller {
public:
    explicit RecordingCaller(std::shared_ptr<std::vector<Answer>> answers) : answers_(std::move(answers)) {}
    void finishLoadData(std::optional<std::string> data, int action) override {
        answers_->push_back({std::move(data), action});
    }

private:
    std::shared_ptr<std::vector<Answer>> answers_;
};

class DataAccessTest : public MainLoopTest {
protected:
    void TearDown() override {
        // The instance outlives the test, so the 0.3 seconds set by the transport failure test
        // would otherwise apply to later ones.
        DataAccess::instance().setTimeoutSeconds(DataAccess::kDefaultTimeoutSeconds);
        MainLoopTest::TearDown();
    }

    // Starts one request and waits for its answer(s).
    std::vector<Answer> post(const std::string& url, const std::string& body, int action) {
        auto answers = std::make_shared<std::vector<Answer>>();
        DataAccess::instance().getDataWithURL(url, body, std::make_shared<RecordingCaller>(answers), action);
        // The answer has to come through the main loop, so a caller can finish what it is doing
        // before finishLoadData runs.
        EXPECT_TRUE(answers->empty()) << "answered inside the call";
        EXPECT_TRUE(runUntil([&] { return !answers->empty(); }, 5.0)) << "no answer";
        // Keeps the loop going after the first answer so that a second one would be recorded too.
        // Without this, the checks for exactly one answer would prove little.
        runUntilIdle();
        return *answers;
    }

    SandboxHome home;
    FakeHttpServer server;
};

TEST_F(DataAccessTest, SendsTheBodyByteForByteWithNoHeaderAndPassesAnErrorPageThrough) {
    const std::string html = "<html><body>Internal Server Error</body></html>";
    server.route("POST", "/web/region/info", FakeHttpReply::text(500, html, "text/html"));
    // The plus, the percent escape, the raw UTF-8 bytes and the NUL would each be changed or cut
    // by re-encoding or C string handling. The NUL is added as a one-character string because a
    // literal would end at it.
    const std::string body = std::string("userAccount=a+b%2Bc&Region=370100&x=\xE6\xB5\x8E ") + std::string(1, '\0') + "!";

    auto answers = post(server.url("/web/region/info?k=a+b"), body, 13);

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].data, html);
    EXPECT_EQ(answers[0].action, 13);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, "k=a+b");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].header("Content-Type"), std::optional<std::string>("application/x-www-form-urlencoded"));
    // An Expect header would have the client wait for the server's go-ahead before sending the
    // body.
    EXPECT_EQ(requests[0].header("Expect"), std::nullopt);
}

// A long reply trickles in: the caller gets it whole, once, with characters
// split between chunks put back together.
TEST_F(DataAccessTest, AReplyInManyChunksIsAnsweredWholeAndOnce) {
    std::string whole = R"({"flag":1,"data":[)";
    for (int i = 0; i < 200; ++i) whole += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"name":"济南站"})";
    whole += "]}";
    FakeHttpReply reply = FakeHttpReply::json("");
    // Uneven pieces, 7 bytes apart so that the three bytes of each Chinese
    // character often fall into two chunks.
    for (std::size_t at = 0; at < whole.size(); at += 7) reply.chunks.push_back(whole.substr(at, 7));
    reply.chunkInterval = 0.001;
    // The text is 5909 bytes long, which makes 845 pieces of up to 7 bytes. At a millisecond apart
    // they take about a second, well within the five that post waits.
    ASSERT_GT(reply.chunks.size(), 500u);
    server.route("POST", "/gov/list", reply);

    auto answers = post(server.url("/gov/list"), "param=1", 21);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].data, whole);
    EXPECT_EQ(answers[0].action, 21);
}

TEST_F(DataAccessTest, AnEmptyReplyIsEmptyDataNotAFailure) {
    server.route("POST", "/empty", FakeHttpReply::text(200, ""));
    auto answers = post(server.url("/empty"), "param=1", 4);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].data, std::optional<std::string>(""));
    EXPECT_EQ(answers[0].action, 4);
}

TEST_F(DataAccessTest, TransportFailuresAnswerOnceWithoutDataAndWithTheAction) {
    // Short enough for the route that never answers to time out long before post gives up after
    // five seconds.
    DataAccess::instance().setTimeoutSeconds(0.3);
    server.route("POST", "/hang", FakeHttpReply::neverAnswer());
    server.route("POST", "/drop", FakeHttpReply::drop());
    struct Case {
        const char* name;
        std::string url;
    };
    const std::vector<Case> cases = {
            {"closed port", "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/x"},
            {"time-out", server.url("/hang")},
            {"dropped connection", server.url("/drop")},
            {"invalid address", "not a url"},
            {"empty address", ""},
    };
    int action = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own number, starting at 101, so a late answer to an earlier case
        // cannot pass for this one's.
        auto answers = post(c.url, "a=1", ++action);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].data, std::nullopt);
        EXPECT_EQ(answers[0].action, action);
    }
}

TEST_F(DataAccessTest, TheRequestKeepsItsCallerAliveUntilItHasAnsweredExactlyOnce) {
    server.route("POST", "/slow", [](const FakeHttpRequest&) {
        FakeHttpReply reply = FakeHttpReply::json(R"({"flag":"1"})");
        // Holds the reply back until the block below has dropped the test's own reference, so that
        // only the request can still be keeping the caller alive.
        reply.delay = 0.1;
        return reply;
    });
    auto answers = std::make_shared<std::vector<Answer>>();
    std::weak_ptr<Caller> watch;
    {
        auto caller = std::make_shared<RecordingCaller>(answers);
        watch = caller;
        DataAccess::instance().getDataWithURL(server.url("/slow"), "a=1", caller, 9);
    }  // the screen that made the request is gone
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(runUntil([&] { return !answers->empty(); }, 5.0));
    // The answer is recorded while the caller is still in use, so its release may come slightly
    // later and gets up to a second. The outcome is checked by the last expectation.
    runUntil([&] { return watch.expired(); }, 1.0);
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_EQ((*answers)[0].data, std::optional<std::string>(R"({"flag":"1"})"));
    EXPECT_EQ((*answers)[0].action, 9);
    EXPECT_TRUE(watch.expired()) << "the caller is held after its answer";
}

TEST_F(DataAccessTest, RequestsAndRepliesAreLoggedWithTheirSecretsMasked) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    // The values to be masked sit under differing keys, and model.clinicid does not even sound
    // like a secret. The account number is there to stay readable.
    server.route("POST", "/login", FakeHttpReply::json(
            R"({"result":"0","model.user_account":"13800000000","model.user_pwd":"srvPwd-4411",)"
            R"("model.clinicid":"typedPw-9921","model.hxuserpasswd":"hxPw-7731","model.token":"tok-5512ab"})"));

    auto answers = post(server.url("/login"), "userToken=bodyTok-6688&param=x", 21);

    ASSERT_EQ(answers.size(), 1u);
    const std::string logged = sink->text();
    // The path and the account number must appear in the log; if nothing were logged, the search
    // for leaked secrets would pass without proving anything.
    EXPECT_NE(logged.find("/login"), std::string::npos) << logged;
    EXPECT_NE(logged.find("13800000000"), std::string::npos) << "the reply is not logged: " << logged;
    for (const char* secret : {"srvPwd-4411", "typedPw-9921", "hxPw-7731", "tok-5512ab", "bodyTok-6688"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " leaked: " << logged;
}

}  // namespace
