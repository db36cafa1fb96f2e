/*
 * Exercises HttpClient over real loopback connections: what bytes leave, how replies and failures
 * come back, and on which thread. A test usually scripts a route on its FakeHttpServer, sends a
 * request and compares both the HttpResult and what the server recorded. Answers to send() and
 * stream() are delivered through the main loop, so none arrive until the test runs it with
 * await(), runUntil() or runUntilIdle(). sendSync() bypasses the loop and answers on the calling
 * thread. Later tests cover cancelling, the release of captured objects, reuse of connections and
 * streaming.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"

namespace {

using platform::HttpClient;
using platform::HttpErrorCode;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::HttpResult;

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so changes to the system time don't disturb the measured limits.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class HttpClientTest : public MainLoopTest {
protected:
    // Sends asynchronously and runs the main loop until the completion came.
    HttpResult await(HttpRequest request, double limit = 5.0) {
        // Filled in by the completion while runUntil() turns the loop. It lives in this frame and
        // is captured by reference, which is why the task is cancelled before returning.
        std::optional<HttpResult> result;
        auto task = HttpClient::shared().send(std::move(request), [&](HttpResult r) { result = std::move(r); });
        // Not fatal, since a function that returns a value can't use ASSERT. The failure returned
        // below lets the caller's own checks go on without reading an empty optional.
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }, limit)) << "no completion";
        task.cancel();  // a late answer must not reach this frame
        return result.value_or(HttpResult::failure({HttpErrorCode::Other, "no completion", 0}));
    }

    // A server for each test, so routes, recorded requests and connection counts start from
    // nothing.
    FakeHttpServer server;
};

TEST_F(HttpClientTest, RawPostReachesTheServerByteForByteWithNoHeaderAdded) {
    server.route("POST", "/raw", FakeHttpReply::text(200, "ok"));
    // Large enough that libcurl would ask for "Expect: 100-continue" by itself.
    const std::string special = std::string("a+b&c=d%20 \xC3\xA9\r\n", 16) + std::string(1, '\0') + "tail";
    // The length 16 given above takes in the literal's closing NUL, so special holds two NULs in a
    // row and is 21 bytes long. With it at both ends the body has 1,500,042 bytes, and text
    // handling that stops at a NUL or escapes a character would show.
    const std::string body = special + std::string(1'500'000, '=') + special;

    HttpResult result = await(HttpRequest::postRaw(server.url("/raw"), body));

    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.response->status, 200);
    EXPECT_EQ(result.response->body, "ok");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& got = requests[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.header("Content-Length"), std::to_string(body.size()));
    // nullopt means the header is absent, which differs from present but empty. A raw post leaves
    // the content type to the caller.
    EXPECT_EQ(got.header("Content-Type"), std::nullopt);
    EXPECT_EQ(got.header("Expect"), std::nullopt);
    EXPECT_EQ(got.header("Accept"), std::nullopt);
    EXPECT_TRUE(got.formFields.empty());
}

TEST_F(HttpClientTest, CallerHeadersGoOutInOrderAndOnlyThen) {
    server.route("*", "/h", FakeHttpReply::text(200, ""));
    HttpRequest request = HttpRequest::postRaw(server.url("/h?x=1&y=%20"), "{}",
                                               {{"Content-Type", "application/json"}, {"X-Token", "t 1"}, {"X-Empty", ""}});
    // Changing the method afterwards keeps the body, so this goes out as a PUT with "{}".
    request.method = "PUT";

    ASSERT_TRUE(await(request).ok());

    auto got = server.requests().at(0);
    EXPECT_EQ(got.method, "PUT");
    EXPECT_EQ(got.path, "/h");
    EXPECT_EQ(got.query, "x=1&y=%20");
    EXPECT_EQ(got.body, "{}");
    std::vector<std::string> names;
    for (const auto& h : got.headers) {
        // These two are needed by HTTP itself and don't come from the caller, so they are left out
        // of the comparison.
        if (h.name != "Host" && h.name != "Content-Length") names.push_back(h.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "X-Token", "X-Empty"}));
    EXPECT_EQ(got.header("X-Token"), "t 1");
    // libcurl takes "X-Empty:" as a wish to remove the header and needs a special form to send an
    // empty one, so this case is easy to lose.
    EXPECT_EQ(got.header("X-Empty"), "");
}

TEST_F(HttpClientTest, FormPostFieldsArriveEscapedOnceAndInOrder) {
    server.route("POST", "/form", FakeHttpReply::text(200, "ok"));
    std::vector<platform::FormField> fields = {
        {"userToken", "a b+c&d=\xC3\xA9"}, {"pos", "100%"}, {"model.note", "%41"}, {"empty", ""}};

    ASSERT_TRUE(await(HttpRequest::postForm(server.url("/form"), fields)).ok());

    auto got = server.requests().at(0);
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    // Each value is escaped exactly once: "%41" goes out as "%2541", which decodes to "%41" again
    // and not to "A". A space becomes "%20", not "+".
    EXPECT_EQ(got.body, "userToken=a%20b%2Bc%26d%3D%C3%A9&pos=100%25&model.note=%2541&empty=");
    EXPECT_EQ(got.formFields, fields);
}

TEST_F(HttpClientTest, MultipartPartsArrive) {
    server.route("POST", "/upload.do", FakeHttpReply::json(R"({"result":0,"path":"/p/1.png"})"));
    // The explicit length 10 keeps the two NULs at the end of the first literal. The closing text
    // looks like the start of a boundary and must still arrive as data.
    std::string picture = std::string("\x89PNG\r\n\x1a\n\0\0", 10) + std::string(3000, 'x') + "\r\n--not-a-boundary";
    // A part without a filename is a plain field; the second has one and is sent as a file with
    // its own type.
    std::vector<platform::MultipartPart> parts = {
        {"pos", std::nullopt, "", "3301"},
        {"file", "image.png", "image/png", picture},
    };

    HttpResult result = await(HttpRequest::postMultipart(server.url("/upload.do"), parts));

    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response->header("content-type"), "application/json; charset=utf-8");
    auto got = server.requests().at(0);
    // Only the text up to the boundary is compared; the parsed parts below show that the boundary
    // itself works.
    EXPECT_TRUE(got.header("Content-Type").value_or("").starts_with("multipart/form-data; charset=utf-8; boundary="));
    ASSERT_EQ(got.multipartFields.size(), 2u);
    EXPECT_EQ(got.multipartFields[0].name, "pos");
    EXPECT_EQ(got.multipartFields[0].filename, std::nullopt);
    EXPECT_EQ(got.multipartFields[0].data, "3301");
    EXPECT_EQ(got.multipartFields[1].name, "file");
    EXPECT_EQ(got.multipartFields[1].filename, "image.png");
    EXPECT_EQ(got.multipartFields[1].contentType, "image/png");
    EXPECT_EQ(got.multipartFields[1].data, picture);
}

TEST_F(HttpClientTest, UploadProgressRisesToOneOnTheMainLoop) {
    server.route("POST", "/big", FakeHttpReply::text(200, "ok"));
    std::vector<double> fractions;
    bool offLoop = false;
    HttpRequest request = HttpRequest::postMultipart(server.url("/big"), {{"file", "a.bin", "application/octet-stream", std::string(2'000'000, 'z')}});
    request.onUploadProgress = [&](double f) {
        // Only sets a flag, so the thread is judged once at the end, however many reports come in.
        if (!loop().isLoopThread()) offLoop = true;
        fractions.push_back(f);
    };

    ASSERT_TRUE(await(request).ok());
    // Runs reports that are still queued after the completion, so that fractions is complete and
    // nothing writes to these locals later.
    runUntilIdle();

    ASSERT_FALSE(fractions.empty());
    EXPECT_FALSE(offLoop);
    // Equal neighbours are allowed: progress may repeat a value but not fall back.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_GE(fractions.front(), 0.0);
}

TEST_F(HttpClientTest, AnyStatusIsAReplyWithItsBodyAndHeaders) {
    struct Case {
        const char* path;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"/error", 500, "<html><body><h1>Internal error</h1></body></html>"},
        {"/empty", 200, ""},
        {"/nothing", 204, ""},
        {"/unscripted", 404, "no route for GET /unscripted"},  // the server's default
    };
    // "/unscripted" gets no route on purpose, so that the server's own 404 is tested too.
    server.route("GET", "/error", FakeHttpReply::text(500, cases[0].body, "text/html"));
    server.route("GET", "/empty", FakeHttpReply::text(200, ""));
    server.route("GET", "/nothing", FakeHttpReply::text(204, ""));
    for (const auto& c : cases) {
        HttpResult result = await(HttpRequest::get(server.url(c.path)));
        // ok() says that a reply arrived, not that its status is a success: 500 and 404 pass here
        // as well.
        ASSERT_TRUE(result.ok()) << c.path << ": " << result.error->message;
        EXPECT_FALSE(result.error.has_value());
        EXPECT_EQ(result.response->status, c.status) << c.path;
        EXPECT_EQ(result.response->body, c.body) << c.path;
        EXPECT_EQ(result.response->url, server.url(c.path));
    }
    EXPECT_EQ(await(HttpRequest::get(server.url("/error"))).response->header("Content-Type"), "text/html");
}

TEST_F(HttpClientTest, RedirectIsReturnedUnlessFollowingWasAsked) {
    server.route("GET", "/old", FakeHttpReply::redirect(302, "/new"));
    server.route("GET", "/new", FakeHttpReply::text(200, "new place"));

    HttpResult plain = await(HttpRequest::get(server.url("/old")));
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.response->status, 302);
    EXPECT_EQ(plain.response->header("Location"), "/new");
    EXPECT_EQ(plain.response->body, "moved");
    // One request shows that the target was not fetched behind the caller's back.
    EXPECT_EQ(server.requestCount(), 1u);

    HttpRequest follow = HttpRequest::get(server.url("/old"));
    follow.followRedirects = true;
    HttpResult followed = await(follow);
    ASSERT_TRUE(followed.ok());
    EXPECT_EQ(followed.response->status, 200);
    EXPECT_EQ(followed.response->body, "new place");
    // After following, url is the place the reply came from, not the one that was asked for.
    EXPECT_EQ(followed.response->url, server.url("/new"));
    EXPECT_EQ(followed.response->header("Location"), std::nullopt);  // the last reply's headers
}

TEST_F(HttpClientTest, TransportFailuresComeBackWithinTheirTimeOut) {
    // Takes the request and stays silent, so the client's own time limit has to end it.
    server.route("GET", "/silent", FakeHttpReply::neverAnswer());
    server.route("GET", "/dropped", FakeHttpReply::drop());
    struct Case {
        std::string url;
        double timeout;
        HttpErrorCode code;
    };
    // One failure for each stage: no connection at all, a connection without an answer, and a
    // connection closed before an answer.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/", 1.0, HttpErrorCode::CouldNotConnect},
        {server.url("/silent"), 0.3, HttpErrorCode::TimedOut},
        {server.url("/dropped"), 1.0, HttpErrorCode::ConnectionLost},
    };
    for (const auto& c : cases) {
        HttpRequest request = HttpRequest::get(c.url);
        request.timeoutSeconds = c.timeout;
        auto start = Clock::now();
        HttpResult result = await(request);
        double elapsed = secondsSince(start);
        ASSERT_FALSE(result.ok()) << c.url;
        EXPECT_EQ(result.error->code, c.code) << c.url << ": " << result.error->message;
        EXPECT_FALSE(result.error->message.empty());
        // The lower layer's own code is kept beside the general one, and 0 would mean that none
        // was recorded.
        EXPECT_NE(result.error->transportCode, 0);
        // The extra 1.5 seconds allow for a slow machine. The silent case must therefore end
        // within 1.8 seconds, well before await() gives up at 5.
        EXPECT_LT(elapsed, c.timeout + 1.5) << c.url;
    }
}

TEST_F(HttpClientTest, BadRequestsFailLaterThroughTheCompletion) {
    struct Case {
        std::string url;
        std::string method;
        platform::HttpHeaders headers;
        HttpErrorCode code;
    };
    // Line breaks in a method or header value would add lines of their own to the request, so such
    // requests are refused as invalid. A missing host is a bad URL, while a well-formed URL for
    // another protocol is an unsupported scheme.
    const Case cases[] = {
        {"", "GET", {}, HttpErrorCode::InvalidUrl},
        {"not a url", "GET", {}, HttpErrorCode::InvalidUrl},
        {"http://", "GET", {}, HttpErrorCode::InvalidUrl},
        {"file:///etc/passwd", "GET", {}, HttpErrorCode::UnsupportedScheme},
        {"ftp://127.0.0.1/x", "GET", {}, HttpErrorCode::UnsupportedScheme},
        {server.url("/"), "GET\r\nX: y", {}, HttpErrorCode::InvalidRequest},
        {server.url("/"), "GET", {{"X-Bad", "a\r\nInjected: 1"}}, HttpErrorCode::InvalidRequest},
    };
    for (const auto& c : cases) {
        HttpRequest request = HttpRequest::get(c.url);
        request.method = c.method;
        request.headers = c.headers;
        int calls = 0;
        std::optional<platform::HttpError> error;
        HttpClient::shared().send(request, [&](HttpResult r) {
            ++calls;
            error = r.error;
        });
        // Even an error known at once has to wait for the loop, so a caller is never called back
        // while still inside send().
        EXPECT_EQ(calls, 0) << "called back inside send() for " << c.url;
        runUntil([&] { return calls > 0; }, 2.0);
        // Gives a wrongly repeated callback the chance to run before the count is checked.
        runUntilIdle();
        ASSERT_EQ(calls, 1) << c.url;
        ASSERT_TRUE(error.has_value()) << c.url;
        EXPECT_EQ(error->code, c.code) << c.url << ": " << error->message;

        // The synchronous path must reject the same requests with the same codes.
        HttpResult sync = HttpClient::sendSync(request);
        ASSERT_FALSE(sync.ok());
        EXPECT_EQ(sync.error->code, c.code);
    }
    // Refused requests never get as far as the server.
    EXPECT_EQ(server.requestCount(), 0u);
}

// Stands for an object that a completion captures. A weak_ptr to it shows when the client has let
// the completion go.
struct Owner {
    int answers = 0;
};

TEST_F(HttpClientTest, CompletionRunsOnceOnTheLoopThreadAndReleasesItsOwner) {
    server.route("GET", "/slow", [](const FakeHttpRequest&) {
        FakeHttpReply r = FakeHttpReply::text(200, "late");
        // Keeps the request pending long enough for the owner to be checked before the answer.
        r.delay = 0.1;
        return r;
    });
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    auto testThread = std::this_thread::get_id();
    std::thread::id calledOn;
    int calls = 0;
    // The handle keeps the request's state alive: only the client letting go
    // of the completion releases the owner.
    auto task = HttpClient::shared().send(HttpRequest::get(server.url("/slow")), [owner, &calls, &calledOn](HttpResult r) {
        ++calls;
        ++owner->answers;
        calledOn = std::this_thread::get_id();
        EXPECT_TRUE(r.ok());
    });
    // From here on the completion's captured copy is the only reference left.
    owner.reset();
    EXPECT_FALSE(watch.expired()) << "the pending request keeps its owner";

    ASSERT_TRUE(runUntil([&] { return calls > 0; }, 3.0));
    EXPECT_EQ(calledOn, testThread);
    // The task handle is still in scope, so this shows that the completion was destroyed after its
    // call and not along with the handle.
    EXPECT_TRUE(watch.expired()) << "released right after answering";
    EXPECT_FALSE(task.isActive());
    // The condition is never true, so the loop runs for the whole 0.2 seconds and a second call
    // would be counted.
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBackAndLetsGo) {
    server.route("GET", "/held", FakeHttpReply::neverAnswer());
    server.route("GET", "/later", [](const FakeHttpRequest&) {
        FakeHttpReply r = FakeHttpReply::text(200, "too late");
        r.delay = 0.15;
        return r;
    });
    // One route never answers and one answers after 0.15 seconds, so the second round also checks
    // that a late reply is thrown away.
    for (const char* path : {"/held", "/later"}) {
        auto owner = std::make_shared<Owner>();
        std::weak_ptr<Owner> watch = owner;
        int calls = 0;
        auto task = HttpClient::shared().send(HttpRequest::get(server.url(path)),
                                              [owner, &calls](HttpResult) { ++calls; });
        owner.reset();
        EXPECT_TRUE(task.isActive());
        // Waits until the server has the request, so that cancel() meets one that is under way and
        // not one still to be started.
        ASSERT_TRUE(server.waitForRequests(1, 2.0)) << path;
        task.cancel();
        EXPECT_FALSE(task.isActive());
        task.cancel();  // harmless twice

        // isActive() turns false at once, but the worker needs a moment to stop. Only then are the
        // completion released and the running count back to 0.
        EXPECT_TRUE(runUntil([&] { return watch.expired() && HttpClient::shared().runningCount() == 0; }, 2.0)) << path;
        runUntil([] { return false; }, 0.3);  // past the delayed reply
        EXPECT_EQ(calls, 0) << path;
        // Without this, the first round's request would satisfy waitForRequests(1) in the second
        // before anything new was sent.
        server.clearRequests();
    }
}

TEST_F(HttpClientTest, CancelWinsOverAnAnswerAlreadyQueued) {
    server.route("GET", "/fast", FakeHttpReply::text(200, "quick"));
    int calls = 0;
    auto task = HttpClient::shared().send(HttpRequest::get(server.url("/fast")), [&](HttpResult) { ++calls; });
    // The worker finishes and queues the answer; the loop has not run it yet.
    auto start = Clock::now();
    // Sleeps without running the loop. The count falls to 0 once the worker is done, and the
    // answer then stays queued behind it.
    while (HttpClient::shared().runningCount() > 0 && secondsSince(start) < 3.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(HttpClient::shared().runningCount(), 0u);
    // Called on the loop thread ahead of the queued answer, so the answer has to notice the cancel
    // when its turn comes.
    task.cancel();
    runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, DestroyingAClientDropsItsPendingRequestsWithoutHanging) {
    server.route("GET", "/held", FakeHttpReply::neverAnswer());
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    int calls = 0;
    auto start = Clock::now();
    {
        HttpClient client;
        // The returned handle is dropped, and the running count of 1 below shows that this doesn't
        // cancel the request.
        client.send(HttpRequest::get(server.url("/held")), [owner, &calls](HttpResult) { ++calls; });
        owner.reset();
        // The request must be with the server before the block ends, so that the destructor has a
        // real transfer to break off.
        ASSERT_TRUE(server.waitForRequests(1, 2.0));
        EXPECT_EQ(client.runningCount(), 1u);
    }
    EXPECT_LT(secondsSince(start), 5.0);
    // Runs whatever the destroyed client may have left in the queue before checking that nobody
    // was called.
    runUntilIdle();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, SyncRequestRunsOnTheCallingThread) {
    server.route("POST", "/sync", [](const FakeHttpRequest& r) { return FakeHttpReply::text(201, "got " + r.body); });
    std::optional<HttpResult> result;
    std::optional<HttpResult> refused;
    std::thread worker([&] {
        result = HttpClient::sendSync(HttpRequest::postRaw(server.url("/sync"), "abc"));
        HttpRequest r = HttpRequest::get("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/");
        r.timeoutSeconds = 1.0;
        refused = HttpClient::sendSync(r);
    });
    // Blocks the loop thread until the worker is done, so a sendSync() that needed the main loop
    // would hang here.
    worker.join();

    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ(result->response->status, 201);
    EXPECT_EQ(result->response->body, "got abc");
    ASSERT_TRUE(refused && !refused->ok());
    EXPECT_EQ(refused->error->code, HttpErrorCode::CouldNotConnect);
    // runUntilIdle() returns how many tasks it ran, and 0 shows that neither request posted any.
    EXPECT_EQ(runUntilIdle(), 0u) << "nothing went through the main queue";
}

// Records a streamed request's callbacks as one readable trace.
struct StreamTrace {
    std::vector<std::string> events;
    std::string data;
    bool done = false;
    bool offLoop = false;

    // The callbacks keep a pointer to this trace and a reference to the loop, so both have to
    // outlive the stream.
    platform::HttpStreamCallbacks callbacks(platform::RunLoop& loop) {
        auto check = [this, &loop] {
            if (!loop.isLoopThread()) offLoop = true;
        };
        return {
            [this, check](const HttpResponse& head) {
                check();
                events.push_back("response " + std::to_string(head.status));
            },
            [this, check](const std::string& chunk) {
                check();
                // Chunks in a row make a single "data" entry, because how the bytes are split on
                // arrival isn't fixed. data still collects all of them and chunks counts them.
                if (events.empty() || events.back() != "data") events.push_back("data");
                data += chunk;
                ++chunks;
            },
            [this, check](const HttpResponse& head) {
                check();
                events.push_back("finished " + std::to_string(head.status));
                done = true;
            },
            [this, check](const platform::HttpError& error) {
                check();
                events.push_back(std::string("failed ") + std::string(platform::toString(error.code)));
                done = true;
            },
        };
    }
    int chunks = 0;
};

TEST_F(HttpClientTest, SequentialRequestsReuseTheirConnection) {
    server.route("POST", "/again", FakeHttpReply::text(200, "ok"));
    auto post = [&] { return HttpRequest::postRaw(server.url("/again"), "a=1"); };
    // Each request waits for the one before, so the kept connection is free each time and one is
    // enough.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(await(post()).ok());
    EXPECT_EQ(server.connectionCount(), 1u) << "the worker keeps its connection alive";

    // A thread sending synchronously keeps a connection of its own (never
    // one in use by another thread), for every request it sends.
    bool syncOk = true;
    std::thread worker([&] {
        // The call stands to the left of && so that each request is sent even after one has
        // failed. The other way round, a failure would skip requests and upset the counts below.
        for (int i = 0; i < 3; ++i) syncOk = HttpClient::sendSync(post()).ok() && syncOk;
        // A request that forbids reuse leaves no connection behind for the next.
        HttpRequest once = post();
        once.transport.reuseConnection = false;
        syncOk = HttpClient::sendSync(std::move(once)).ok() && syncOk;
        syncOk = HttpClient::sendSync(post()).ok() && syncOk;
    });
    worker.join();
    EXPECT_TRUE(syncOk);
    ASSERT_TRUE(await(post()).ok());
    // Three from the loop, three on the thread, one that forbids reuse, one after it and one more
    // from the loop make nine.
    EXPECT_EQ(server.requestCount(), 9u);
    // The worker's connection, the thread's first one, and one more because of the request that
    // forbids reuse. The last request from the loop finds the worker's connection still open and
    // adds none.
    EXPECT_EQ(server.connectionCount(), 3u);
}

// A connection kept from an answered request that dies under the next one
// before a byte of reply: a write is not sent again (the server may have
// taken it), a reading is tried once more on a fresh connection.
TEST_F(HttpClientTest, AReusedConnectionThatDiesCarriesAWriteOnlyOnce) {
    server.route("*", "/ok", FakeHttpReply::text(200, "ok"));
    server.route("*", "/dropped", FakeHttpReply::drop());
    // postRaw() sets up a POST, and the method is replaced afterwards so that PATCH takes the same
    // path.
    auto withMethod = [&](const char* method, std::string body) {
        HttpRequest r = HttpRequest::postRaw(server.url("/dropped"), std::move(body));
        r.method = method;
        return r;
    };
    struct Case {
        const char* name;
        HttpRequest request;
        bool sync;
        size_t sent;
    };
    // The last number is how often "/dropped" must see the request: once for a write, twice for a
    // GET. The flag before it picks sendSync() on a new thread instead of the shared client.
    const Case cases[] = {
        {"form post", HttpRequest::postForm(server.url("/dropped"), {{"a", "1"}}), false, 1},
        {"multipart post", HttpRequest::postMultipart(server.url("/dropped"), {}), false, 1},
        {"empty post", withMethod("POST", ""), false, 1},
        {"patch", withMethod("PATCH", "x"), false, 1},
        {"post on a sending thread", withMethod("POST", "a=1"), true, 1},
        {"get", HttpRequest::get(server.url("/dropped")), false, 2},
        {"get on a sending thread", HttpRequest::get(server.url("/dropped")), true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HttpResult> warm, result;
        // Both requests run on one thread because a sending thread keeps its own connection. On
        // separate threads the second would start on a fresh one and test nothing.
        auto both = [&] {
            warm = HttpClient::sendSync(HttpRequest::postRaw(server.url("/ok"), "w=1"));
            // The warm-up only leaves a connection behind, so it is taken out of the count.
            server.clearRequests();
            result = HttpClient::sendSync(c.request);
        };
        if (c.sync) {
            std::thread(both).join();
        } else {
            warm = await(HttpRequest::postRaw(server.url("/ok"), "w=1"));
            server.clearRequests();
            result = await(c.request);
        }
        ASSERT_TRUE(warm && warm->ok());
        ASSERT_TRUE(result && !result->ok());
        EXPECT_EQ(result->error->code, HttpErrorCode::ConnectionLost) << result->error->message;
        // The extra attempt of a GET is dropped too, so the caller still sees a lost connection
        // and only the count tells the cases apart.
        EXPECT_EQ(server.requestCount(), c.sent);
    }
}

TEST_F(HttpClientTest, AFollowedRedirectSendsTheWriteOnToItsNewPlace) {
    // 307 requires the method and body to be kept, unlike 302, after which many clients turn a
    // POST into a GET.
    server.route("POST", "/moved", FakeHttpReply::redirect(307, "/landed"));
    // Answers only POST and echoes the body, so a changed method or a lost body would show in the
    // reply.
    server.route("POST", "/landed", [](const FakeHttpRequest& r) { return FakeHttpReply::text(200, "got " + r.body); });
    HttpRequest request = HttpRequest::postRaw(server.url("/moved"), "a=1");
    request.followRedirects = true;
    HttpResult result = await(request);
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.response->body, "got a=1");
}

TEST_F(HttpClientTest, StreamDeliversChunksInOrderThenFinished) {
    FakeHttpReply reply;
    reply.chunks = {"one,", "two,", "three"};
    // The pause lets the chunks travel separately instead of reaching the client in one read.
    reply.chunkInterval = 0.05;
    server.route("GET", "/feed", reply);
    server.route("GET", "/blank", FakeHttpReply::text(503, ""));

    StreamTrace trace;
    HttpClient::shared().stream(HttpRequest::get(server.url("/feed")), trace.callbacks(loop()));
    ASSERT_TRUE(runUntil([&] { return trace.done; }, 3.0));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"response 200", "data", "finished 200"}));
    EXPECT_EQ(trace.data, "one,two,three");
    // Two and not three, since neighbouring chunks may still be read together on a busy machine.
    EXPECT_GE(trace.chunks, 2) << "chunks sent apart arrive apart";
    EXPECT_FALSE(trace.offLoop);

    StreamTrace blank;
    HttpClient::shared().stream(HttpRequest::get(server.url("/blank")), blank.callbacks(loop()));
    ASSERT_TRUE(runUntil([&] { return blank.done; }, 3.0));
    // An empty body gives no "data" entry, and a 503 ends as finished because the transfer itself
    // succeeded.
    EXPECT_EQ(blank.events, (std::vector<std::string>{"response 503", "finished 503"}));

    StreamTrace refused;
    HttpClient::shared().stream(HttpRequest::get("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/"),
                                refused.callbacks(loop()));
    ASSERT_TRUE(runUntil([&] { return refused.done; }, 3.0));
    // Without a connection there is no "response" entry: the failure is the only callback.
    EXPECT_EQ(refused.events, (std::vector<std::string>{"failed could not connect"}));
}

TEST_F(HttpClientTest, CancelStopsAStreamBetweenChunks) {
    FakeHttpReply reply;
    reply.chunks = {"first", "second"};
    reply.chunkInterval = 0.3;
    server.route("GET", "/feed", reply);

    StreamTrace trace;
    // Declared ahead of the callback that captures it. Callbacks run from the loop, so the
    // assignment below has happened before the first chunk arrives.
    platform::HttpTask task;
    auto callbacks = trace.callbacks(loop());
    // The wrapper needs its own copy of the original, because callbacks.onData is about to be
    // replaced by the wrapper itself.
    auto onData = callbacks.onData;
    callbacks.onData = [&, onData](const std::string& chunk) {
        onData(chunk);
        task.cancel();
    };
    task = HttpClient::shared().stream(HttpRequest::get(server.url("/feed")), callbacks);
    ASSERT_TRUE(runUntil([&] { return !trace.data.empty(); }, 3.0));
    // Longer than the 0.3 seconds between chunks, so without the cancel the second one would
    // arrive in this time.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(trace.data, "first");
    // After cancel() neither finished nor failed is reported, so done stays false.
    EXPECT_FALSE(trace.done);
}

}  // namespace
