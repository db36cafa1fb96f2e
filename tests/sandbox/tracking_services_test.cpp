// The sandbox's combined query, government news and consultations, through
// the application's hall exchange.
#include <gtest/gtest.h>

#include "tests/sandbox/hall_sandbox_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

// Requests go out through exchange, which returns an outcome that is either a reply with data or a
// refusal, and the tests tell the two apart by kind. Who is signed in decides what the hall
// allows, so the tests switch residents with signIn between requests. Ids and effects that replies
// don't show are read straight from the sandbox's database file.
class SandboxTrackingServicesTest : public HallSandboxTest {
protected:
    std::vector<std::string> texts(const platform::Value& records, std::string_view key) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < records.count(); ++i) out.push_back(records[i][key].stringValue());
        return out;
    }
    // Reads the database directly, so an id can be had whoever is signed in. An unknown title
    // gives an empty text, and of several equal titles the first row counts.
    std::string consultationGuid(const std::string& title) {
        auto rows = sqliteRows(server.dataDir() + "/sandbox.db", "SELECT guid FROM hall_consultations WHERE title = ?",
                               {title});
        return rows.empty() ? std::string() : rows[0][0];
    }
};

TEST_F(SandboxTrackingServicesTest, CombinedQueryFindsByEitherNameAndPages) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // rows is the number expected on that page, not the total.
    struct Case {
        const char* applicant;
        const char* firm;
        int page;
        std::size_t rows;
    };
    // The first applicant has twenty applications: 15 on page 1 and 5 on page 2. Part of a name is
    // enough, and both names can be combined. Two empty names find nothing instead of everything,
    // and "%" is compared as a plain character.
    const Case cases[] = {
        {"周远", "", 1, 15}, {"周远", "", 2, 5}, {"周", "云栖", 1, 15}, {"", "维萨云栖科技有限公司", 2, 5},
        {"无此人", "", 1, 0}, {"", "", 1, 0}, {"%", "", 1, 0},  // no pattern syntax in a name
    };
    for (const auto& c : cases) {
        HallFields fields{{"sqrname", c.applicant}, {"ywname", c.firm}};
        fields.set("page", c.page).set("row", 15);
        auto outcome = exchange(HallOperations::kIntegratedQuery, fields);
        ASSERT_TRUE(outcome.succeeded()) << c.applicant << c.firm;
        EXPECT_EQ(outcome.reply.data().count(), c.rows) << c.applicant << "/" << c.firm << " page " << c.page;
    }
    HallFields first{{"sqrname", "周远"}};
    first.set("page", 1).set("row", 15);
    EXPECT_EQ(exchange(HallOperations::kIntegratedQuery, first).reply.data()[0]["F_APPLICATIONCODE"].stringValue(),
              "SB20261102001");
    // A page size of 100000 is refused outright, not cut down to a permitted one.
    HallFields huge{{"sqrname", "周远"}};
    huge.set("page", 1).set("row", 100000);
    EXPECT_EQ(exchange(HallOperations::kIntegratedQuery, huge).kind, HallOutcome::Kind::Refused);
}

TEST_F(SandboxTrackingServicesTest, NewsClassesBringTheirFirstPageAndListsPageOnWithoutAToken) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto classes = exchange(HallOperations::kNewsClasses);
    ASSERT_TRUE(classes.succeeded());
    const auto& classData = classes.reply.data()["classData"];
    EXPECT_EQ(texts(classData, "type"), (std::vector<std::string>{"1", "2", "8"}));
    EXPECT_EQ(classData[0]["data"].count(), 10u);
    const std::string url = classData[0]["data"][0]["url"].stringValue();
    EXPECT_NE(url.find("/qnmp/zwyw/pages/article.html"), std::string::npos);

    // The list is asked for with no "pos" left in the user defaults and must still succeed.
    platform::UserDefaults::standard().removeObject("pos");
    HallFields page3{{"type", "2"}};
    // Five records on the third page of ten means 25 in this class.
    page3.set("page", 3).set("row", 10);
    auto list = exchange(HallOperations::kNewsList, page3);
    ASSERT_TRUE(list.succeeded());
    EXPECT_EQ(list.reply.data().count(), 5u);
    EXPECT_EQ(exchange(HallOperations::kNewsList, HallFields{{"type", "x"}}).kind, HallOutcome::Kind::Refused);

    // The same article is liked twice. Both calls are confirmed, so repeating is no error, but the
    // table holds a single row afterwards.
    HallFields like{{"F_GUID", classData[0]["data"][0]["F_GUID"].stringValue()}};
    EXPECT_TRUE(exchange(HallOperations::kNewsLike, like).reply.confirmed());
    EXPECT_TRUE(exchange(HallOperations::kNewsLike, like).reply.confirmed());  // one like per resident
    EXPECT_EQ(sqliteRows(server.dataDir() + "/sandbox.db", "SELECT count(*) FROM hall_news_likes", {})[0][0], "1");
}

// Each step depends on the state left by the one before: the rating must come before the check
// that a second one is refused, and the deletion before the final count.
TEST_F(SandboxTrackingServicesTest, ConsultationsAreDeletedAndRatedOnlyByTheirOwnerInTheirStates) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto mine = exchange(HallOperations::kMyConsults, HallFields{{"code", "1"}});
    ASSERT_TRUE(mine.succeeded());
    EXPECT_EQ(mine.reply.data().count(), 5u);
    // The ids are collected up front because the other resident's attempts need them, and the hall
    // doesn't show that resident these consultations.
    const std::string forwarded = consultationGuid("居住证续签要本人到场吗？");
    const std::string unrated = consultationGuid("公租房申请条件是什么？");
    const std::string rated = consultationGuid("老年证在哪里办理？");
    ASSERT_FALSE(unrated.empty());

    // Another resident can neither read, delete nor rate them.
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // Reading another's consultation gives an empty list, while deleting or rating it is refused.
    EXPECT_EQ(exchange(HallOperations::kConsultDetail, HallFields{{"guid", unrated}}).reply.data().count(), 0u);
    EXPECT_EQ(exchange(HallOperations::kConsultDelete, HallFields{{"guid", unrated}}).kind, HallOutcome::Kind::Refused);
    HallFields rating{{"guid", unrated}, {"F_VALUE", "0"}};
    EXPECT_EQ(exchange(HallOperations::kConsultRating, rating).kind, HallOutcome::Kind::Refused);

    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    auto detail = exchange(HallOperations::kConsultDetail, HallFields{{"guid", unrated}});
    EXPECT_FALSE(detail.reply.data()[0]["F_ANSWERCONTEXT"].stringValue().empty());
    // A value out of range is refused and doesn't use up the single rating, as the 2 that follows
    // is accepted.
    EXPECT_EQ(exchange(HallOperations::kConsultRating, HallFields{{"guid", unrated}, {"F_VALUE", "5"}}).kind,
              HallOutcome::Kind::Refused);
    EXPECT_TRUE(exchange(HallOperations::kConsultRating, HallFields{{"guid", unrated}, {"F_VALUE", "2"}}).succeeded());
    EXPECT_EQ(exchange(HallOperations::kConsultRating, HallFields{{"guid", unrated}, {"F_VALUE", "1"}}).kind,
              HallOutcome::Kind::Refused);  // once
    // The detail now reports the consultation as rated.
    EXPECT_EQ(exchange(HallOperations::kConsultDetail, HallFields{{"guid", unrated}}).reply.data()[0]["isdiscussion"]
                  .integerValue(),
              1);
    // The forwarded consultation can't be deleted even by its owner, but the rated one can,
    // leaving 5 - 1 = 4.
    EXPECT_EQ(exchange(HallOperations::kConsultDelete, HallFields{{"guid", forwarded}}).kind, HallOutcome::Kind::Refused);
    EXPECT_TRUE(exchange(HallOperations::kConsultDelete, HallFields{{"guid", rated}}).succeeded());
    EXPECT_EQ(exchange(HallOperations::kMyConsults, HallFields{{"code", "1"}}).reply.data().count(), 4u);

    // The lambda is called on the spot to build the fields within the argument, as set adds the
    // numbers after construction. Two records on page 2 of ten means twelve questions.
    auto questions = exchange(HallOperations::kQuestionList, [] {
        HallFields f;
        f.set("page", 2).set("row", 10);
        return f;
    }());
    EXPECT_EQ(questions.reply.data().count(), 2u);
    auto photo = exchange(HallOperations::kConsultPhoto);
    EXPECT_NE(photo.reply.data()["url"].stringValue().find("/qnmp/wyzx/pages/consult.html"), std::string::npos);
}

}  // namespace
