/*
 * Runs the uploads of FileTransferManager against a fake HTTP server and checks what reaches the
 * server and what the delegate is told. SetUp points the server setting at the fake one; a test
 * then routes a reply, starts an upload with a key and calls settle(), which turns the main loop
 * until the work is done. RecordingDelegate keeps the reports in order of arrival, and tests look
 * up the final one by key. The manager is shared and events pile up during a test, so uploads
 * within one test need different keys.
 */
#include "app/common/file_transfer_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/image/png_codec.h"
#include "platform/net/http_client.h"
#include "platform/value/value.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::Bytes;
using platform::Value;

// One report to the delegate. Fields that don't belong to the kind keep their defaults, so an
// empty path means "finished without a path" only when kind is "finished"; look at kind first.
struct Event {
    std::string kind;  // started, finished, failed, upload, download
    Value key;
    std::optional<std::string> path;
    FileTransferError error;
    double fraction = 0;
};

// Puts all five callbacks into one list, so that a test can check their order across kinds as well
// as their content.
class RecordingDelegate : public FileTransferManagerDelegate {
public:
    void requestStarted(const Value& key) override { events.push_back({"started", key, {}, {}, 0}); }
    void requestFinished(const Value& key, const std::optional<std::string>& path) override {
        events.push_back({"finished", key, path, {}, 0});
    }
    void requestFailed(const Value& key, const FileTransferError& error) override {
        events.push_back({"failed", key, {}, error, 0});
    }
    void uploadFile(const Value& key, double fraction) override { events.push_back({"upload", key, {}, {}, fraction}); }
    void downFile(const Value& key, double fraction) override { events.push_back({"download", key, {}, {}, fraction}); }

    // The final report (finished or failed) for a key, if any.
    const Event* outcome(const Value& key) const {
        // Gives the first match, as a pointer into the vector. A later report may move the
        // elements, so call this after settle() and don't keep the result across another upload.
        for (const Event& e : events)
            if ((e.kind == "finished" || e.kind == "failed") && e.key == key) return &e;
        return nullptr;
    }
    size_t count(const std::string& kind) const {
        size_t n = 0;
        for (const Event& e : events) n += e.kind == kind;
        return n;
    }

    std::vector<Event> events;
};

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Reads the bundled picture that is sent when an upload has no data. A missing resource gives an
// empty string, which the caller must check. Binary mode keeps the PNG bytes as they are.
std::string bundledPlaceholder() {
    auto path = platform::Bundle::main().pathForResource("bk1", "png");
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

class FileTransferManagerTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        platform::Settings::shared().setOverride("cityServerBase", server.url("/city"));
    }

    // Runs until every upload has been reported and the client is idle.
    void settle() {
        // Both counts are needed: uploads whose delegate was removed leave the manager's count but
        // still run in the HTTP client. If the five seconds run out, the ASSERT leaves only this
        // helper and the test goes on, so tests still check outcome() for null.
        ASSERT_TRUE(runUntil([] {
            return FileTransferManager::shared().requestCount() == 0 && platform::HttpClient::shared().runningCount() == 0;
        }, 5.0));
        // Delivers whatever the last completed request has left queued on the main loop.
        runUntilIdle();
    }

    SandboxHome home;
    FakeHttpServer server;
    // The manager takes delegates as weak pointers, so this member is what keeps the recorder
    // alive during a test.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

// Each of these replies has status 200 and so ends as "finished", even when it isn't JSON. The
// body decides only about the path: it is passed on if result is 0, as text or number, and is
// otherwise absent.
TEST_F(FileTransferManagerTest, OnlyAResultOfZeroGivesThePath) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::optional<std::string> path;
    };
    const std::vector<Case> cases = {
            {"text 0", FakeHttpReply::json(R"({"result":"0","path":"/upload/2024/a.png"})"), "/upload/2024/a.png"},
            {"number 0", FakeHttpReply::json(R"({"result":0,"path":"/upload/b.png"})"), "/upload/b.png"},
            {"text 1", FakeHttpReply::json(R"({"result":"1","path":"/upload/c.png"})"), std::nullopt},
            {"empty object", FakeHttpReply::json("{}"), std::nullopt},
            {"null result", FakeHttpReply::json(R"({"result":null,"path":"/d.png"})"), std::nullopt},
            {"empty result", FakeHttpReply::json(R"({"result":"","path":"/e.png"})"), std::nullopt},
            {"not JSON", FakeHttpReply::text(200, "<html>ok</html>"), std::nullopt},
            {"top-level array", FakeHttpReply::json(R"([{"result":"0","path":"/f.png"}])"), std::nullopt},
            {"path missing", FakeHttpReply::json(R"({"result":"0"})"), std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Routes the same address anew in each round, so the latest reply has to take the place of
        // the one before.
        server.route("POST", "/city/upload.do", cases[i].reply);
        // The key differs in each round; with a repeated key outcome() would find the report of
        // the first case.
        Value key = Value::bytes(bytesOf("picture " + std::to_string(i)));
        ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("picture " + std::to_string(i)), delegate, key));
        settle();
        const Event* outcome = delegate->outcome(key);
        ASSERT_NE(outcome, nullptr);
        EXPECT_EQ(outcome->kind, "finished");
        EXPECT_EQ(outcome->path, cases[i].path);
    }
}

TEST_F(FileTransferManagerTest, AnythingButStatus200FailsAndRedirectsAreNotFollowed) {
    server.route("POST", "/city/upload.do", FakeHttpReply::redirect(302, server.url("/elsewhere")));
    // The target would answer with success, so a followed redirect would show up as "finished" and
    // as a second request.
    server.route("*", "/elsewhere", FakeHttpReply::json(R"({"result":"0","path":"/x.png"})"));
    Value key("redirected");
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("img"), delegate, key));
    settle();
    const Event* outcome = delegate->outcome(key);
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->kind, "failed");
    EXPECT_EQ(outcome->error.domain, FileTransferManager::kStatusErrorDomain);
    // The HTTP status travels in its own field, and code stays 0 for this kind of error.
    EXPECT_EQ(outcome->error.code, 0);
    EXPECT_EQ(outcome->error.status, 302);
    EXPECT_EQ(server.requestCount(), 1u);

    // The body is the one that gives a path under status 200; with 500 it must not count.
    server.route("POST", "/city/upload.do", FakeHttpReply::json(R"({"result":"0","path":"/x.png"})", 500));
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("img"), delegate, Value("server error")));
    settle();
    ASSERT_NE(delegate->outcome(Value("server error")), nullptr);
    EXPECT_EQ(delegate->outcome(Value("server error"))->kind, "failed");
    EXPECT_EQ(delegate->outcome(Value("server error"))->error.status, 500);
}

TEST_F(FileTransferManagerTest, TheFileGoesOutAsTheOnePartNamedFile) {
    server.route("POST", "/city/upload.do", FakeHttpReply::json(R"({"result":"0","path":"/p"})"));
    server.route("POST", "/city/hotNewsUpload.do", FakeHttpReply::json(R"({"result":"0","path":"/p"})"));
    auto picture = platform::Bitmap::create(3, 2);
    ASSERT_TRUE(picture);
    Bytes png = platform::encodePNG(*picture).value();
    const std::string placeholder = bundledPlaceholder();
    ASSERT_FALSE(placeholder.empty()) << "bk1.png is missing from the resources";
    // Makes sure the resource is a readable picture, as the last two cases compare the sent bytes
    // with it.
    ASSERT_TRUE(platform::decodePNG(Bytes(placeholder.begin(), placeholder.end())).has_value());

    // One row for each way to start an upload. The three functions have the same signature, so a
    // plain function pointer can pick one. Without data both kinds send the placeholder picture,
    // and the voice upload keeps its own file name and content type.
    struct Case {
        const char* name;
        bool (*start)(std::optional<Bytes>, std::weak_ptr<FileTransferManagerDelegate>, Value);
        std::optional<Bytes> data;
        std::string path, filename, contentType, sent;
    };
    // The length is given because the clip contains a zero byte. Without it the string would end
    // after the six bytes of "#!AMR\n"; with it all ten are kept, and bytesOf() passes them on by
    // length too.
    const std::string clip = std::string("#!AMR\n\0\x01+&", 10);
    const std::vector<Case> cases = {
            {"picture", &FileTransferManager::fileUpload, png, "/city/upload.do", "image.png", "image/png",
             std::string(png.begin(), png.end())},
            {"news picture", &FileTransferManager::uploadHotNewsImage, png, "/city/hotNewsUpload.do", "image.png",
             "image/png", std::string(png.begin(), png.end())},
            {"voice", &FileTransferManager::fileMp3Upload, bytesOf(clip), "/city/upload.do", "record.amr", "video/amr",
             clip},
            {"picture without data", &FileTransferManager::fileUpload, std::nullopt, "/city/upload.do", "image.png",
             "image/png", placeholder},
            {"voice without data", &FileTransferManager::fileMp3Upload, std::nullopt, "/city/upload.do", "record.amr",
             "video/amr", placeholder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the request of the previous round, so that exactly one is expected below.
        server.clearRequests();
        ASSERT_TRUE(c.start(c.data, delegate, Value(c.name)));
        settle();
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, c.path);
        auto type = requests[0].header("Content-Type").value_or("");
        // Only the start is compared, because the header also carries a boundary; rfind with
        // position 0 tests for a prefix.
        EXPECT_EQ(type.rfind("multipart/form-data", 0), 0u) << type;
        EXPECT_NE(type.find("charset=utf-8"), std::string::npos) << type;
        ASSERT_EQ(requests[0].multipartFields.size(), 1u);
        const auto& part = requests[0].multipartFields[0];
        EXPECT_EQ(part.name, "file");
        EXPECT_EQ(part.filename, c.filename);
        EXPECT_EQ(part.contentType, c.contentType);
        EXPECT_EQ(part.data, c.sent);
        ASSERT_NE(delegate->outcome(Value(c.name)), nullptr);
        EXPECT_EQ(delegate->outcome(Value(c.name))->path, "/p");
    }
}

TEST_F(FileTransferManagerTest, ReportsComeInOrderWithTheKey) {
    server.route("POST", "/city/upload.do", FakeHttpReply::json(R"({"result":"0","path":"/big.png"})"));
    Bytes big(300'000, 0x5a);
    Value key = Value::bytes(big);
    ASSERT_TRUE(FileTransferManager::fileUpload(big, delegate, key));
    // The call returns before anything is reported. Even "started" comes later from the main loop,
    // so a caller can finish its own bookkeeping first.
    EXPECT_TRUE(delegate->events.empty()) << "reported inside the call";
    settle();

    ASSERT_GE(delegate->events.size(), 3u);
    EXPECT_EQ(delegate->events.front().kind, "started");
    EXPECT_EQ(delegate->events.back().kind, "finished");
    EXPECT_EQ(delegate->count("finished"), 1u);
    // Starts below zero so that a first fraction of 0 passes. The number of steps is left open;
    // they just may not fall.
    double last = -1;
    for (const Event& e : delegate->events) {
        EXPECT_EQ(e.key, key) << e.kind;
        if (e.kind != "upload") continue;
        EXPECT_GE(e.fraction, last);
        last = e.fraction;
    }
    // This also fails if no upload progress was reported, since last would still be -1.
    EXPECT_DOUBLE_EQ(last, 1.0);
    EXPECT_GE(delegate->count("download"), 1u);
}

TEST_F(FileTransferManagerTest, UploadsOfOneDelegateAreIndependentAndOneCanBeCancelledSilently) {
    // Answers each upload with a path named after its content, a little late.
    server.route("POST", "/city/upload.do", [](const FakeHttpRequest& request) {
        // The content comes back as the path, which shows that each reply reaches the key of its
        // own upload.
        std::string name = request.multipartFields.empty() ? "none" : request.multipartFields[0].data;
        FakeHttpReply reply = FakeHttpReply::json(R"({"result":"0","path":"/)" + name + R"("})");
        reply.delay = 0.2;
        return reply;
    });
    Value first = Value::bytes(bytesOf("first")), second = Value::bytes(bytesOf("second")),
          third = Value::bytes(bytesOf("third"));
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("first"), delegate, first));
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("second"), delegate, second));
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("third"), delegate, third));
    // All three requests have to be at the server before one is removed, and the delayed replies
    // keep them open, so the removal meets a running upload.
    ASSERT_TRUE(server.waitForRequests(3, 5.0));

    FileTransferManager::removeUpload(Value::bytes(bytesOf("second")));  // equal, not the same object
    // The count falls at once, without a turn of the main loop.
    EXPECT_EQ(FileTransferManager::shared().requestCount(), 2u);
    settle();

    ASSERT_NE(delegate->outcome(first), nullptr);
    EXPECT_EQ(delegate->outcome(first)->path, "/first");
    ASSERT_NE(delegate->outcome(third), nullptr);
    EXPECT_EQ(delegate->outcome(third)->path, "/third");
    EXPECT_EQ(delegate->outcome(second), nullptr);
    // Every kind is ruled out, "started" included, so no report for this key may have come before
    // the removal either.
    for (const Event& e : delegate->events) EXPECT_NE(e.key, second) << e.kind << " after removeUpload";
}

TEST_F(FileTransferManagerTest, ADetachedOrVanishedDelegateHearsNothing) {
    server.route("POST", "/city/upload.do", [](const FakeHttpRequest&) {
        FakeHttpReply reply = FakeHttpReply::json(R"({"result":"0","path":"/p"})");
        reply.delay = 0.1;
        return reply;
    });
    auto other = std::make_shared<RecordingDelegate>();
    auto vanishing = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("a"), delegate, Value("a")));
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("b"), delegate, Value("b")));
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("c"), other, Value("c")));
    ASSERT_TRUE(FileTransferManager::fileUpload(bytesOf("d"), vanishing, Value("d")));
    // Detaches both uploads of this delegate, "a" and "b", in one call.
    FileTransferManager::removeDelegate(delegate);
    vanishing.reset();
    // "c" and "d" remain. An upload whose delegate has been destroyed still counts, unlike one
    // that was detached.
    EXPECT_EQ(FileTransferManager::shared().requestCount(), 2u);

    ASSERT_TRUE(server.waitForRequests(4, 5.0));  // detached uploads still run
    settle();
    EXPECT_TRUE(delegate->events.empty());
    ASSERT_NE(other->outcome(Value("c")), nullptr);
    EXPECT_EQ(other->outcome(Value("c"))->path, "/p");
}

TEST_F(FileTransferManagerTest, TransportFailuresAreReportedAsFailures) {
    server.route("POST", "/city/upload.do", FakeHttpReply::drop());
    ASSERT_TRUE(FileTransferManager::fileMp3Upload(bytesOf("clip"), delegate, Value("clip")));
    settle();
    const Event* outcome = delegate->outcome(Value("clip"));
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->kind, "failed");
    // The domain tells a broken connection from an unwanted HTTP status; as no reply came, status
    // is 0.
    EXPECT_EQ(outcome->error.domain, FileTransferManager::kTransportErrorDomain);
    EXPECT_EQ(outcome->error.status, 0);
    EXPECT_FALSE(outcome->error.message.empty());
}

TEST_F(FileTransferManagerTest, DownloadAnswersYesAndNeverReports) {
    EXPECT_TRUE(FileTransferManager::fileDownload(server.url("/file.db"), home.file("tmp/file.db"), delegate,
                                                  Value("download")));
    // The condition never holds, so this turns the loop for the full 0.2 seconds and gives a
    // request or report the time to appear.
    runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(FileTransferManager::shared().requestCount(), 0u);
}

TEST_F(FileTransferManagerTest, NoServerAddressStartsNothing) {
    platform::Settings::shared().setOverride("cityServerBase", Value(""));
    // The refusal shows only in the return value: the delegate gets no "failed" report, so a
    // caller that ignores the result would wait for nothing.
    EXPECT_FALSE(FileTransferManager::fileUpload(bytesOf("img"), delegate, Value("k")));
    runUntilIdle();
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_EQ(FileTransferManager::shared().requestCount(), 0u);
}

}  // namespace
