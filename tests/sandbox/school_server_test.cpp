// The sandbox's school server and activities over loopback, through the
// application's own request class: schools by page and search, grades and
// classes, registering a child with the server's checks and the review,
// deleting one, the class cameras, and the web server's activities.
#include <gtest/gtest.h>

#include "app/account/city_server.h"
#include "app/life/discover/activity_replies.h"
#include "app/life/school/school_replies.h"
#include "app/life/school/school_server.h"
#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// Every request here is a form body that goes out through ask, comes back as text, and is parsed
// into a SchoolReply whose data the record readers turn into typed lists. ask makes the
// asynchronous SchoolServer::send look synchronous by running the loop until the answer is in, so
// tests read top to bottom. The activity test has its own helper, because those requests go
// through CityServer instead. Tests change the sandbox's data as they go: the registration test
// leaves a child under account 10003, which SeededChildren expects to be empty, so each test
// relies on freshly seeded data.
class SandboxSchoolServer : public SandboxTest {
protected:
    SchoolReply ask(std::string_view operation, const SchoolServer::Body& body) {
        bool done = false;
        std::optional<std::string> reply;
        // The callback writes to locals of ask, so the wait has to see it run before ask returns.
        // The done flag is separate from reply because an answer may arrive without text, and that
        // must end the wait too.
        SchoolServer::send(operation, body, 0, [&](std::optional<std::string> answer) {
            reply = std::move(answer);
            done = true;
        });
        // These are EXPECT and not ASSERT because an ASSERT returns without a value, which a
        // function returning SchoolReply can't do. After a failure the parser gets an empty text
        // and the operation's name is in the message.
        EXPECT_TRUE(runUntil([&] { return done; }, 10.0)) << operation;
        EXPECT_TRUE(reply) << operation;
        return SchoolReply::parse(reply.value_or(""));
    }
    // An empty key means no filter: page(1) gives a full page of eight. Success is checked here,
    // so pages past the end and searches without a hit must be successful replies with nothing in
    // them.
    std::vector<SchoolRecord> page(int number, const std::string& key = "") {
        SchoolServer::Body body;
        body.add("page", number).add("keyName", key);
        auto reply = ask("Home/School/getSchByPage", body);
        EXPECT_TRUE(reply.succeeded());
        return readSchools(reply.data());
    }
    // Gives an empty vector for an account without children, since the reader takes the empty text
    // in "data" as no records.
    std::vector<platform::Value> children(const std::string& account) {
        SchoolServer::Body body;
        body.add("userAccount", account);
        return readChildRecords(ask("home/index", body).data());
    }
    // The account and guardian stay fixed, so a refusal can only come from the four arguments. The
    // guardian's address is left empty on purpose or not, but registrations still succeed with it,
    // so it isn't a required field.
    SchoolReply add(const std::string& name, const std::string& idCard, const std::string& school,
                    const std::string& schoolClass) {
        SchoolServer::Body body;
        body.add("stuName", name)
            .add("stuIdCard", idCard)
            .add("schoolId", school)
            .add("classId", schoolClass)
            .add("userAccount", "10003")
            .add("guardianName", "陈默")
            .add("guardianIdCard", "330106198001010011")
            .add("guardianPhones", "13800000003")
            .add("guardianAddr", "");
        return ask("home/index/addChilds", body);
    }
};

// 8 + 8 + 4 makes twenty seeded schools, and the fourth page is empty. Adding a school to the seed
// changes the third page's count first.
TEST_F(SandboxSchoolServer, SchoolsComeEightAPageAndTheSearchReadsNameAndAddress) {
    EXPECT_EQ(page(1).size(), 8u);
    EXPECT_EQ(page(2).size(), 8u);
    EXPECT_EQ(page(3).size(), 4u);
    EXPECT_TRUE(page(4).empty());
    const auto first = page(1).at(0);
    EXPECT_EQ(first.school_name, "文三路小学");
    EXPECT_EQ(first.school_logo, server.address() + "/school/logo/1.png");
    EXPECT_TRUE(loadableAddress(first.school_website));
    // The first school has this key in its own name, and a second one matches as well. The
    // district key further down finds three.
    const auto byName = page(1, "文三路");
    EXPECT_EQ(byName.size(), 2u);
    EXPECT_EQ(page(1, "滨江区").size(), 3u);
    EXPECT_TRUE(page(1, "没有这所学校").empty());
}

// Grades are indexed from zero, so grades[2] is the third grade. Its second class has the id 132,
// which the registration test passes as classId together with school 1.
TEST_F(SandboxSchoolServer, SixGradesOneWithoutClassesAndNoneForAnUnknownSchool) {
    SchoolServer::Body body;
    body.add("schoolId", "1");
    const auto grades = readGrades(ask("home/index/getGraAndClaFromSch", body).data());
    ASSERT_EQ(grades.size(), 6u);
    EXPECT_EQ(grades[2].grade_name, "三年级");
    ASSERT_EQ(grades[2].classes.size(), 2u);
    EXPECT_EQ(grades[2].classes[1].class_name, "2班");
    EXPECT_EQ(grades[2].classes[1].pkid, "132");
    EXPECT_TRUE(grades[5].classes.empty());
    // An empty id, a number no school has, and a text that would match every row if it were pasted
    // into an SQL condition. All three must give a successful reply with an empty text as data,
    // not a failure.
    for (const char* id : {"", "99", "1 OR 1=1"}) {
        SchoolServer::Body unknown;
        unknown.add("schoolId", id);
        const auto reply = ask("home/index/getGraAndClaFromSch", unknown);
        EXPECT_TRUE(reply.succeeded());
        EXPECT_EQ(reply.data().stringValue(), "") << id;
    }
}

TEST_F(SandboxSchoolServer, SeededChildren) {
    // The children are in the order the server lists them, as the comparison goes by index. State
    // "0" is waiting for review, "1" approved and "2" rejected.
    struct Case {
        const char* account;
        std::vector<std::pair<std::string, std::string>> children;  // name, state
    };
    for (const Case& c : {Case{"10001", {{"林小满", "1"}, {"林小禾", "0"}}}, Case{"10002", {{"周一诺", "2"}, {"周一航", "1"}}},
                          Case{"10003", {}}, Case{"10004", {{"赵小宝", "1"}}}}) {
        const auto records = children(c.account);
        // The sizes must agree before the loop, which indexes c.children by the number of records
        // received. For 10003 both are zero and the loop doesn't run.
        ASSERT_EQ(records.size(), c.children.size()) << c.account;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i]["stu_name"].stringValue(), c.children[i].first);
            EXPECT_EQ(records[i]["approve_state"].stringValue(), c.children[i].second);
        }
    }
    // No children: "data" is an empty text.
    SchoolServer::Body body;
    body.add("userAccount", "10003");
    EXPECT_EQ(ask("home/index", body).data().stringValue(), "");
}

// One sequence in which each step builds on the last: three refusals, two registrations, the
// review, then the cameras and the deletion. The refused attempts must leave no record, or the
// count of two further down would be wrong.
TEST_F(SandboxSchoolServer, RegistrationChecksReviewAndDeletion) {
    EXPECT_EQ(add("林小满", "330106201601010015", "1", "131").dataText(), "该学生已登记");
    // Class 132 belongs to school 1, so school 2 is refused. The same child and card number
    // succeed two lines later, which would end as "already registered" if this attempt had been
    // stored.
    EXPECT_EQ(add("林小溪", "330106201701010028", "2", "132").dataText(), "班级不属于该学校");
    // This card number has 16 characters where the accepted ones have 18.
    EXPECT_EQ(add("林小溪", "3301062017010100", "1", "132").dataText(), "学生身份证号格式不正确");
    EXPECT_EQ(add("林小溪", "330106201701010028", "1", "132").dataText(), "新增子女信息成功!");
    EXPECT_EQ(add("路人", "330106201701019999", "1", "131").dataText(), "新增子女信息成功!");
    auto mine = children("10003");
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]["approve_state"].stringValue(), "0");
    // Reviewed once its time has come: on the roll approved, else rejected.
    server.sandbox().database().run("UPDATE meta SET value = '0' WHERE key = 'school.reviewSeconds'");
    // The list is fetched again because the one in mine still holds the old states. Order matters:
    // mine[0] is the first child added, who is on the roll, and mine[1] the second, who isn't.
    mine = children("10003");
    EXPECT_EQ(mine[0]["approve_state"].stringValue(), "1");
    EXPECT_EQ(mine[1]["approve_state"].stringValue(), "2");

    // Only an approved child's class has cameras.
    SchoolServer::Body channels;
    // The id comes from the listing, since the reply to a registration is only read for its
    // message.
    channels.add("stuId", mine[0]["pkid"].stringValue());
    const auto cameras = readChannels(ask("home/index/getClassChannel", channels).data());
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].channel_num, "1");
    SchoolServer::Body rejected;
    rejected.add("stuId", mine[1]["pkid"].stringValue());
    EXPECT_EQ(ask("home/index/getClassChannel", rejected).data().stringValue(), "");

    SchoolServer::Body deletion;
    deletion.add("stuId", mine[1]["pkid"].stringValue());
    EXPECT_TRUE(ask("home/index/deleteChilds", deletion).succeeded());
    // Deleting the same id again fails because the record is gone. The approved child is
    // untouched, so one of the two remains.
    EXPECT_FALSE(ask("home/index/deleteChilds", deletion).succeeded());
    EXPECT_EQ(children("10003").size(), 1u);
}

TEST_F(SandboxSchoolServer, ActivitiesForASignedInResidentOnly) {
    // Returns the raw text, which ActivityReplies reads. A call that brings no reply gives an
    // empty text.
    auto post = [&](const std::string& operation, const std::string& token) {
        bool done = false;
        std::string body;
        CityForm form;
        form.addSecret("userToken", token);
        CityServer::post(server.address() + "/www/web/servlet/salespromotion/" + operation, form,
                         [&](std::optional<std::string> reply) {
                             body = reply.value_or("");
                             done = true;
                         });
        EXPECT_TRUE(runUntil([&] { return done; }, 10.0));
        return body;
    };
    EXPECT_EQ(ActivityReplies::readSum(post("getSalesSum", "forged")), 0);
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // Read only after signIn, which is what puts a token into the user's info.
    const std::string token = UserUtils::userInfo().token.value_or("");
    // The sum and the list are separate figures: 3 here against four entries in the list below.
    EXPECT_EQ(ActivityReplies::readSum(post("getSalesSum", token)), 3);
    const auto list = ActivityReplies::readList(post("getSalesList", token));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ((*list)[0].url, server.address() + "/www/web/activity/1.html");
    // A forged token gives a list that is present but empty. The dereference depends on that, as
    // readList can also return nothing.
    EXPECT_TRUE(ActivityReplies::readList(post("getSalesList", "forged"))->empty());
}

}  // namespace

namespace {

// The seeded children's cameras name the sandbox's recorders and port.
TEST_F(SandboxSchoolServer, TheSeededClassesWatchTheSandboxsRecorders) {
    const std::string port = std::to_string(server.sandbox().recorderPort());
    // Finds the child by name among the account's children and asks for the cameras of that
    // child's class. A name that isn't listed gives an empty vector, so the size assertions come
    // before any indexing.
    auto cameras = [&](const std::string& account, const std::string& name) {
        for (const auto& child : children(account))
            if (child["stu_name"].stringValue() == name) {
                SchoolServer::Body body;
                body.add("stuId", child["pkid"].stringValue());
                return readChannels(ask("home/index/getClassChannel", body).data());
            }
        return std::vector<ChannelRecord>{};
    };
    const auto linXiaoman = cameras("10001", "林小满");
    ASSERT_EQ(linXiaoman.size(), 4u);
    EXPECT_EQ(linXiaoman[0].channel_name, "教室前方");
    EXPECT_EQ(linXiaoman[3].channel_name, "走廊");
    EXPECT_EQ(linXiaoman[3].equip_name, "DVR-WS-02");
    for (const auto& camera : linXiaoman) {
        EXPECT_EQ(camera.server_port, port);
        EXPECT_EQ(camera.equip_ip, "127.0.0.1");
    }
    const auto zhouYihang = cameras("10002", "周一航");
    ASSERT_EQ(zhouYihang.size(), 3u);
    EXPECT_EQ(zhouYihang[0].equip_name, "DVR-SILENT");
    EXPECT_EQ(zhouYihang[1].equip_name, "DVR-ERR");
    // Unlike the cameras of account 10001, this one doesn't name the sandbox's recorder port but
    // port 1.
    EXPECT_EQ(zhouYihang[2].server_port, "1");
    const auto zhaoXiaobao = cameras("10004", "赵小宝");
    ASSERT_EQ(zhaoXiaobao.size(), 1u);
    // Channel numbers are texts and keep their leading zero: "03" here, while class 132 in the
    // registration test has a plain "1".
    EXPECT_EQ(zhaoXiaobao[0].channel_num, "03");
    // The waiting child has none.
    EXPECT_TRUE(cameras("10001", "林小禾").empty());
}

}  // namespace
