// The violation service the application asks: refusals before the call
// returns, query results later on the main loop.
#include <map>
#include <vector>

#include "framework/violations/zk_illegal_shared_object.h"
#include "framework/violations/zk_violation_stores.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "tests/framework/violations/violation_fixture.h"

namespace {

// Keeps null reports too, because null and an empty list mean different things: null is a refusal
// or no such car, while a list with an empty plate is a query that failed.
struct RecordingDelegate : ZKIllegalSharedObjectDelegata {
    std::vector<std::shared_ptr<const ZKIllegalAttrListObject>> reports;
    std::vector<bool> onMain;
    void ZKIllegalSharedObject_carIllegalList(std::shared_ptr<const ZKIllegalAttrListObject> list) override {
        reports.push_back(std::move(list));
        // The thread is noted inside the callback, since a test that looks later could no longer
        // tell where the report arrived.
        onMain.push_back(platform::RunLoop::main().isLoopThread());
    }
};

class ViolationService : public ViolationTest {
protected:
    void SetUp() override {
        ViolationTest::SetUp();
        service->setDelegate(delegate);
    }
    void storeCars(const std::vector<std::shared_ptr<ZKUserCarAttrObject>>& cars) {
        ZKUserCarLocalObject::setUserCarListByUserAccount(std::string(kAccount), cars);
    }
    // The city letter and the plate are kept apart: "A" and "12345" are the car that is asked for
    // as "浙A12345". Engine and frame numbers may stay empty.
    static std::shared_ptr<ZKUserCarAttrObject> car(const char* city, const char* plate, const char* engine = "",
                                                    const char* cjh = "") {
        auto made = std::make_shared<ZKUserCarAttrObject>();
        made->cityword = city;
        made->plate = plate;
        made->engine = engine;
        made->cjh = cjh;
        return made;
    }
    // Counts the reports since the list was last emptied, so a test that calls several times has
    // to ask for 1, then 2, and so on.
    bool reportsArrive(std::size_t count) {
        return runUntil([&] { return delegate->reports.size() >= count; }, 20);
    }
    std::shared_ptr<ZKIllegalSharedObject> service = std::make_shared<ZKIllegalSharedObject>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ViolationService, RefusalsArriveBeforeTheCallReturns) {
    storeCars({car("A", "12345")});
    // A plate has seven characters: "浙A1234" is one short and "浙A123456" one too long. The last
    // case has a good plate and a stored car, so only the missing login can refuse it.
    struct Case {
        const char* plate;
        bool loggedIn;
    } cases[] = {{"浙A1234", true}, {"浙A123456", true}, {"", true}, {"(null)", true}, {"浙A12345", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plate);
        ZKUserLocalObject::setUserLoginState(c.loggedIn);
        delegate->reports.clear();
        service->getCarIllegalListByPlate(c.plate);
        // Checked before the loop has run, so a report that came later would fail here.
        ASSERT_EQ(delegate->reports.size(), 1u);
        EXPECT_FALSE(delegate->reports[0]);
    }
    // The last case left the user logged out, so the list is null although a car is stored.
    EXPECT_FALSE(service->getUserCarList());
    // Lets anything still queued run first, so that the count of 0 also covers a request started
    // late.
    runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
    ZKUserLocalObject::setUserLoginState(true);
    ASSERT_TRUE(service->getUserCarList());
    EXPECT_EQ(service->getUserCarList()->size(), 1u);
}

TEST_F(ViolationService, APlateOfNoCarIsAnsweredNoneWithoutARequest) {
    service->getCarIllegalListByPlate("浙A12345");
    // Unlike a refusal, this null is waited for: the plate is well formed, and the answer depends
    // on the stored cars. The first call finds no cars, the second only a different one.
    ASSERT_TRUE(reportsArrive(1));
    EXPECT_FALSE(delegate->reports[0]);
    storeCars({car("B", "54321")});
    service->getCarIllegalListByPlate("浙A12345");
    ASSERT_TRUE(reportsArrive(2));
    EXPECT_FALSE(delegate->reports[1]);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ViolationService, ACarIsQueriedWithItsNumbersEachSentAsOneValue) {
    // The engine number holds "&" and "=", which would split into a field of its own if it were
    // put into the query unescaped. The second car makes the service pick by plate.
    storeCars({car("A", "8K2M1", "1&hpzl=01", ""), car("B", "12345")});
    answerPlate("浙A8K2M1", violations("浙A8K2M1", R"([{"date":"2026-11-03 08:30:00","act":"闯红灯","money":"200","fen":"6"}])"));
    // Asked in small letters; the stored car is still found, and the plate is sent in capitals.
    service->getCarIllegalListByPlate("浙a8k2m1");
    EXPECT_TRUE(delegate->reports.empty());
    ASSERT_TRUE(reportsArrive(1));
    EXPECT_TRUE(delegate->onMain[0]);
    ASSERT_TRUE(delegate->reports[0]);
    EXPECT_EQ(delegate->reports[0]->plate, "浙A8K2M1");
    EXPECT_EQ(delegate->reports[0]->totalmoney, 200);
    const auto query = server.requests().back().query;
    const auto sent = fields(query);
    EXPECT_EQ(sent.at("hphm"), "浙A8K2M1");
    // Still "02": the "hpzl=01" inside the engine number did not become a field.
    EXPECT_EQ(sent.at("hpzl"), "02");
    EXPECT_EQ(sent.at("engineno"), "1&HPZL=01");
    // The car has no frame number, and the empty value is sent as "0".
    EXPECT_EQ(sent.at("classno"), "0");
    EXPECT_EQ(query.find("&hpzl=01"), std::string::npos) << query;
}

TEST_F(ViolationService, TheNumbersNeverReachTheLog) {
    storeCars({car("B", "5T6R2", "E1234567", "4L7X21")});
    service->getCarIllegalListByPlate("浙B5T6R2");
    ASSERT_TRUE(reportsArrive(1));
    const auto query = server.requests().back().query;
    // Shows that the number really went out; without this its absence from the log would prove
    // little.
    EXPECT_EQ(fields(query).at("classno"), "4L7X21");
    // The test writes the full query itself, so the numbers have to be taken out by the log and
    // not merely left unlogged by the service.
    platform::logInfo("GET " + server.url("/zk-vimbo/wz/query?") + query);
    // An empty log would let the loop below pass without looking at a line.
    ASSERT_FALSE(log->messages().empty());
    for (const auto& line : log->messages()) {
        EXPECT_EQ(line.find("E1234567"), std::string::npos) << line;
        EXPECT_EQ(line.find("4L7X21"), std::string::npos) << line;
    }
}

TEST_F(ViolationService, ADeadServerIsAFailedListNotNone) {
    storeCars({car("A", "12345")});
    platform::Settings::shared().setOverride("frameworkApiHost",
                                             platform::Value("127.0.0.1:" + std::to_string(closedLoopbackPort())));
    service->getCarIllegalListByPlate("浙A12345");
    ASSERT_TRUE(reportsArrive(1));
    // A list is there but has no plate. Null would tell the user that there is no such car, which
    // a dead connection cannot know.
    ASSERT_TRUE(delegate->reports[0]);
    EXPECT_TRUE(delegate->reports[0]->plate.empty());
    EXPECT_EQ(delegate->reports[0]->totalmoney, 0);
}

TEST_F(ViolationService, OddRepliesAreFailedLists) {
    storeCars({car("A", "12345")});
    // In turn: bytes that are not UTF-8, a page instead of JSON, data that is a text, lists that
    // is a text, and a server error without a body.
    const FakeHttpReply replies[] = {
        FakeHttpReply::text(200, "{\"resultCode\":\"000000\",\"data\":\"\xff\xfe\"}", "application/json"),
        FakeHttpReply::text(200, "<html>busy</html>"),
        FakeHttpReply::json(R"({"resultCode":"000000","data":"浙A12345"})"),
        FakeHttpReply::json(R"({"resultCode":"000000","data":{"result":{"hphm":"浙A12345","lists":"none"}}})"),
        FakeHttpReply::text(502, ""),
    };
    for (std::size_t i = 0; i < std::size(replies); ++i) {
        SCOPED_TRACE(i);
        // Sets the reply for the same plate anew in each round; the reports pile up, so round i
        // waits for i + 1 of them.
        answerPlate("浙A12345", replies[i]);
        service->getCarIllegalListByPlate("浙A12345");
        ASSERT_TRUE(reportsArrive(i + 1));
        ASSERT_TRUE(delegate->reports[i]);
        EXPECT_TRUE(delegate->reports[i]->illegallist.empty());
    }
    // Only the list without violations is an answer.
    EXPECT_TRUE(delegate->reports[2]->plate.empty());
    // The fourth reply names its plate in hphm, so the plate is kept although its lists cannot be
    // read.
    EXPECT_EQ(delegate->reports[3]->plate, "浙A12345");
}

// Apart, so the fast cases above do not wait with it.
using ViolationServiceSilence = ViolationService;

TEST_F(ViolationServiceSilence, FifteenSecondsOfSilenceIsAFailedList) {
    storeCars({car("A", "12345")});
    answerPlate("浙A12345", FakeHttpReply::neverAnswer());
    service->getCarIllegalListByPlate("浙A12345");
    // Waits up to 30 seconds, twice the service's own limit, so that the limit and not the test
    // ends the silence.
    ASSERT_TRUE(runUntil([&] { return !delegate->reports.empty(); }, 30));
    ASSERT_TRUE(delegate->reports[0]);
    EXPECT_TRUE(delegate->reports[0]->plate.empty());
}

TEST_F(ViolationService, TwoQuickCallsEachReportTheirOwnCar) {
    storeCars({car("A", "11111"), car("B", "22222")});
    answerPlate("浙A11111", violations("浙A11111", R"([{"date":"2026-11-03","act":"a","money":"100"}])"));
    // Two violations of 50 make the same 100 as the single one of the other car, so the test tells
    // the reports apart by the number of entries.
    answerPlate("浙B22222", violations("浙B22222", R"([{"date":"2026-11-03","act":"a","money":"50"},)"
                                                   R"({"date":"2026-11-04","act":"b","money":"50"}])"));
    service->getCarIllegalListByPlate("浙A11111");
    service->getCarIllegalListByPlate("浙B22222");
    ASSERT_TRUE(reportsArrive(2));
    // Sorted by plate, because the two answers may arrive in either order.
    std::map<std::string, std::size_t> counts;
    for (const auto& report : delegate->reports) counts[report->plate] = report->illegallist.size();
    EXPECT_EQ(counts, (std::map<std::string, std::size_t>{{"浙A11111", 1}, {"浙B22222", 2}}));
}

TEST_F(ViolationService, AGoneDelegateHearsNothing) {
    storeCars({car("A", "12345")});
    // The lambda is called on the spot to set a delay of 0.2 seconds, so the answer is still on
    // its way when the delegate goes.
    answerPlate("浙A12345", [] {
        auto reply = FakeHttpReply::json(R"({"resultCode":"000000","data":null})");
        reply.delay = 0.2;
        return reply;
    }());
    std::weak_ptr<RecordingDelegate> weak = delegate;
    service->getCarIllegalListByPlate("浙A12345");
    delegate.reset();
    // The test held the last strong reference, so this also shows that the service does not keep
    // its delegate alive.
    EXPECT_TRUE(weak.expired());
    // The service outlives its owner's handle until the worker reported.
    std::weak_ptr<ZKIllegalSharedObject> weakService = service;
    service.reset();
    // The running query holds the service; once it has reported, nothing does, and the weak
    // pointer expires.
    ASSERT_TRUE(runUntil([&] { return weakService.expired(); }, 10));
}

}  // namespace
