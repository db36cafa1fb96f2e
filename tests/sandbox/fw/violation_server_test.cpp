// The sandbox's violation operations, reached through the framework's newer
// queries as the violation screens send them.
#include <string>

#include <gtest/gtest.h>

#include "framework/core/users/zk_user_local_object.h"
#include "framework/violations/zk_illegal_server_object.h"
#include "platform/date/date_settings.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

// Sends violation queries and rule lookups to a sandbox server and checks the totals, the refusals
// and the numbers each plate prefix asks for. The two tests show the same rules from both sides:
// one tries plates with right and wrong numbers, the other reads the conditions that explain those
// answers. One server serves the whole suite, while the home, the user type and the account are
// set again before each test.
class SandboxViolationServer : public MainLoopTest {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<SandboxServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        MainLoopTest::SetUp();
        // Kept before anything can fail, so TearDown has a zone to restore even if the assertion
        // below ends SetUp early.
        zone_ = platform::defaultTimeZone();
        platform::setDefaultTimeZone("Asia/Shanghai");
        home_ = std::make_unique<SandboxHome>();
        ASSERT_TRUE(server_ && server_->started());
        server_->pointSettingsHere();
        ZKUserLocalObject::setCurrentUserType(3);
        ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
    }
    void TearDown() override {
        home_.reset();
        platform::setDefaultTimeZone(zone_);
        MainLoopTest::TearDown();
    }
    // The second argument stays "02", so the cases differ only in plate, engine number and cjh.
    static ZKIllegalAttrListObject query(const char* plate, const char* engine, const char* cjh) {
        return ZKIllegalServerObject::getIllegalInfo(std::string(plate), std::string("02"), std::string(engine),
                                                     std::string(cjh));
    }

    std::unique_ptr<SandboxHome> home_;
    static inline std::unique_ptr<SandboxServer> server_;
    std::string zone_;
};

TEST_F(SandboxViolationServer, EachCityAsksForItsOwnNumbers) {
    struct Case {
        const char* plate;
        const char* engine;
        const char* cjh;
        // False stands for a refused query, and such rows expect zero for the count and both
        // totals.
        bool answered;
        std::size_t violations;
        std::int64_t money, grade;
    } cases[] = {
        {"浙A8K2M1", "653821", "", true, 3, 350, 6},
        {"浙A8K2M1", "DK653821", "", false, 0, 0, 0},     // the whole number where the last 6 are asked
        {"浙A8K2M1", "653820", "", false, 0, 0, 0},
        {"浙A3N9Q7", "902716", "", true, 0, 0, 0},
        {"浙B5T6R2", "E1234567", "4L7X21", true, 2, 350, 9},  // numbers as JSON numbers
        {"浙B5T6R2", "1234567", "4L7X21", false, 0, 0, 0},
        {"沪AD2046", "", "", true, 1, 200, 3},
        {"浙A0000Q", "123456", "", true, 0, 0, 0},          // not on file: no violations
    };
    for (const auto& c : cases) {
        // The rows share the same checks, so the trace tells which plate and engine number failed.
        SCOPED_TRACE(std::string(c.plate) + " " + c.engine);
        const auto list = query(c.plate, c.engine, c.cjh);
        // An empty plate marks a refusal. The totals cannot show it: 浙A3N9Q7 is answered with 0
        // violations, and a wrong engine number gives 0 as well.
        EXPECT_EQ(list.plate.empty(), !c.answered);
        EXPECT_EQ(list.illegallist.size(), c.violations);
        EXPECT_EQ(list.totalmoney, c.money);
        EXPECT_EQ(list.totalgrade, c.grade);
    }
    // The date without a time keeps an empty time.
    const auto shanghai = query("沪AD2046", "", "");
    ASSERT_EQ(shanghai.illegallist.size(), 1u);
    EXPECT_EQ(shanghai.illegallist[0].date, "2026-10-15");
    EXPECT_EQ(shanghai.illegallist[0].time, "");
}

TEST_F(SandboxViolationServer, RulesOfThreePrefixesAndNoneForOthers) {
    const auto hangzhou = ZKIllegalServerObject::getWZQueryCondtionByProvinceWord(std::string("浙"), std::string("A"));
    EXPECT_TRUE(hangzhou.isSupportQuery && hangzhou.isNeedEngine && !hangzhou.isNeedCjh);
    // Six stands for the last six characters: 浙A8K2M1 is answered for "653821" and refused for
    // "DK653821".
    EXPECT_EQ(hangzhou.engineCount, 6);
    const auto ningbo = ZKIllegalServerObject::getWZQueryCondtionByProvinceWord(std::string("浙"), std::string("B"));
    EXPECT_TRUE(ningbo.isNeedCjh && ningbo.isNeedEngine);
    EXPECT_EQ(ningbo.cjhCount, 6);
    // With isNeedEngine true, 0 asks for the whole number: 浙B5T6R2 is answered for "E1234567" and
    // refused for "1234567".
    EXPECT_EQ(ningbo.engineCount, 0);
    const auto shanghai = ZKIllegalServerObject::getWZQueryCondtionByProvinceWord(std::string("沪"), std::string("A"));
    EXPECT_TRUE(shanghai.isSupportQuery && !shanghai.isNeedCjh && !shanghai.isNeedEngine);
    const auto suzhou = ZKIllegalServerObject::getWZQueryCondtionByProvinceWord(std::string("苏"), std::string("E"));
    EXPECT_FALSE(suzhou.isSupportQuery);
    // An unsupported prefix still brings a date, so isSupportQuery is the field that tells it
    // apart.
    EXPECT_FALSE(suzhou.date.empty());
}

}  // namespace
