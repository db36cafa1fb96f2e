// The hall server's frame: bodies of every operation, escaping, the address,
// the reply reader and the exchange against the fake hall server.
#include <map>

#include <gtest/gtest.h>

#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_server.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/view_controller.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// The three values reach the bodies below as userToken, pos and type. The type value is the word
// type itself, so a body with type=type took it from the session, while type=1 or type=c1 came
// from the operation's own fields.
const HallSession kSession{"T0K", "380702", "type"};

// Each operation with sample values of its own fields and the body the
// server must read, written out by hand.
struct BodyCase {
    // A view is enough here, because the names and bodies are string literals that outlive the
    // table.
    std::string_view operation;
    // The order in which these are written is free. The userUpdate case lists address first and
    // name last, yet its expected body has name first, because the operation's template sets the
    // order.
    HallFields fields;
    std::string_view body;
};

// The table is a function-local static, built once and handed out by reference, so pointers to its
// elements and views of their names stay valid for the whole test run.
const std::vector<BodyCase>& bodyCases() {
    // Besides the order, a few cases pin the encoding: the list "A1,A2" must go out as A1%2CA2, an
    // empty depId must still appear as depId= and the numbers 0 and 15 given through set must read
    // page=0 and row=15.
    static const std::vector<BodyCase> cases{
        {"zwyw/zwyw_class", {}, "userToken=T0K&pos=380702"},
        {"zwyw/zwyw_list", {{"type", "c1"}, {"page", "1"}, {"row", "10"}}, "pos=380702&type=c1&page=1&row=10"},
        {"zwyw/zwyw_pointLike", {{"F_GUID", "G1"}}, "pos=380702&F_GUID=G1&userToken=T0K"},
        {"zwyw/zwgk_bumenList", {{"flag", "1"}}, "userToken=T0K&pos=380702&flag=1"},
        {"zwyw/zwgk_bumenInfo", {{"orgid", "U7"}}, "userToken=T0K&pos=380702&orgid=U7"},
        // The literal "type" belongs to the applicant data only: here it is
        // the kind of list.
        {"zwyw/zwgk_phoneList", {{"type", "1"}}, "userToken=T0K&type=1&pos=380702"},
        {"wssb/wssb_bumen_theme", {{"flag", "0"}}, "userToken=T0K&pos=380702&flag=0"},
        {"wssb/wssb_matter_list", {{"id", "U7"}, {"type", "2"}}, "pos=380702&id=U7&type=2"},
        {"wssb/wssb_matter_info", {{"F_GUID", "M1"}}, "userToken=T0K&F_GUID=M1&pos=380702"},
        {"wssb/wssb_matter_store", {{"sxid", "M1"}}, "pos=380702&sxid=M1&userToken=T0K"},
        {"wssb/wssb_app_materials", {{"F_GUID", "A1"}}, "userToken=T0K&F_GUID=A1&pos=380702"},
        {"wssb/wssb_matter_infohis", {{"sxid", "A1"}}, "userToken=T0K&sxid=A1&pos=380702"},
        {"wssb/wssb_materials_upload", {{"F_GUID", "A1"}, {"clid", "C1"}},
         "pos=380702&userToken=T0K&F_GUID=A1&clid=C1"},
        {"wssb/wssb_materials_del", {{"clid", "P1"}}, "userToken=T0K&clid=P1&pos=380702"},
        {"wssb/wssb_matter_submit", {{"sxid", "A1"}}, "userToken=T0K&sxid=A1&pos=380702"},
        {"wssb/wssb_dep_user", {{"depId", ""}, {"mark", "2"}}, "pos=380702&depId=&mark=2"},
        {"yhdl/yhdl_userMatch", {}, "userToken=T0K&type=type&pos=380702"},
        {"yhdl/yhdl_user", {}, "userToken=T0K&type=type&pos=380702"},
        {"yhdl/yhdl_userAdd",
         {{"name", "Li"}, {"contract", "Wu"}, {"mobilephone", "13800000000"}, {"address", "No.1"}},
         "userToken=T0K&type=type&pos=380702&name=Li&contract=Wu&mobilephone=13800000000&address=No.1"},
        {"yhdl/yhdl_userUpdate",
         {{"address", "No.1"}, {"mobilephone", "13800000000"}, {"contract", "Wu"}, {"name", "Li"}},
         "userToken=T0K&type=type&pos=380702&name=Li&contract=Wu&mobilephone=13800000000&address=No.1"},
        {"ywcx/ywcx_myItem_List", {}, "userToken=T0K&pos=380702"},
        {"ywcx/ywcx_itemDel", {{"guids", "A1,A2"}, {"status", "0,5"}},
         "userToken=T0K&pos=380702&guids=A1%2CA2&status=0%2C5"},
        {"ywcx/ywcx_itemHandle", {{"code", "SQ001"}}, "userToken=T0K&pos=380702&code=SQ001"},
        {"ywcx/ywcx_doneItemDiscuss",
         {{"F_SERVICE_ORGANIZATION", "O"}, {"F_OPERATOR", "P"}, {"F_SERVICE_OPERATIONNAME", "N"},
          {"F_APPLICATIONCODE", "SQ001"}, {"F_VALUE", "0"}},
         "userToken=T0K&pos=380702&F_SERVICE_ORGANIZATION=O&F_OPERATOR=P&F_SERVICE_OPERATIONNAME=N&"
         "F_APPLICATIONCODE=SQ001&F_VALUE=0"},
        {"ywcx/ywcx_backItemExplan", {{"sxid", "A1"}}, "userToken=T0K&pos=380702&sxid=A1"},
        {"ywcx/ywcx_integratedQuery", HallFields{{"sqrname", "Li"}, {"ywname", "Co"}}.set("page", 0).set("row", 15),
         "userToken=T0K&pos=380702&sqrname=Li&ywname=Co&page=0&row=15"},
        {"ywcx/ywcx_meansList", {}, "userToken=T0K&pos=380702"},
        {"ywcx/ywcx_means_upload", {{"name", "image"}}, "pos=380702&userToken=T0K&name=image"},
        {"ywcx/ywcx_meansDel", {{"guid", "D1"}}, "userToken=T0K&guid=D1&pos=380702"},
        {"wyzx/wyzx_consultPhoto", {}, "userToken=T0K"},
        {"wyzx/wyzx_consultAdd",
         {{"F_TITLE", "T"}, {"F_ANSWERID", "U7"}, {"F_ANSWERORG", "Org"}, {"F_ZRRPHONE", "0551"},
          {"F_FZRNAME", "0551"}, {"F_TELGK", "0"}, {"F_SFGK", "P"}, {"F_CONTEXT", "C"}},
         "userToken=T0K&pos=380702&F_TITLE=T&F_ANSWERID=U7&F_ANSWERORG=Org&F_ZRRPHONE=0551&F_FZRNAME=0551&"
         "F_TELGK=0&F_SFGK=P&F_CONTEXT=C"},
        {"wyzx/wyzx_myConsultList", {{"code", "1"}}, "userToken=T0K&pos=380702&code=1"},
        {"wyzx/wyzx_ConsultDel", {{"guid", "Q1"}}, "userToken=T0K&pos=380702&guid=Q1"},
        {"wyzx/wyzx_ConsultDetail", {{"guid", "Q1"}}, "userToken=T0K&pos=380702&guid=Q1"},
        {"wyzx/wyzx_ConsultEvaluate", {{"guid", "Q1"}, {"F_VALUE", "2"}}, "userToken=T0K&pos=380702&guid=Q1&F_VALUE=2"},
        {"wyzx/wyzx_questionList", {{"page", "1"}, {"row", "10"}}, "userToken=T0K&pos=380702&page=1&row=10"},
    };
    return cases;
}

// The table of operations and the hand-written cases are checked against each other in both
// directions. Each operation takes its case out of the map, so an operation without a case fails
// inside the loop and a case without an operation is left over at the end. A new operation
// therefore needs a new case.
TEST(HallBodyTest, EveryOperationFillsItsTemplateInOrder) {
    std::map<std::string_view, const BodyCase*> byName;
    // The map keeps one case per name and a later one replaces an earlier one, so an operation
    // should have a single entry in the table.
    for (const auto& c : bodyCases()) byName[c.operation] = &c;
    for (const auto& operation : HallOperations::all()) {
        SCOPED_TRACE(operation.name);
        auto found = byName.find(operation.name);
        // This must stop the test, since the next step reads through the iterator.
        ASSERT_NE(found, byName.end()) << "no expected body written for this operation";
        EXPECT_EQ(HallBody::fill(operation, found->second->fields, kSession), found->second->body);
        // Addresses are compared, not contents: find has to return the very element of the table
        // that the loop is looking at, not a copy or another entry with equal values.
        EXPECT_EQ(HallOperations::find(operation.name), &operation);
        byName.erase(found);
    }
    // The name in the message is read only when the check fails, and then the map has at least one
    // element, so begin() can be read.
    EXPECT_TRUE(byName.empty()) << "expected body for an operation the table lacks: " << byName.begin()->first;
}

// The flag decides how strictly a reply is judged. In the exchange cases further down the same
// reply with result false is a success for kUserMatch, a read, but Unconfirmed for kUserAdd, a
// write. An operation wrongly marked here would report failures that are none, or hide real ones.
TEST(HallBodyTest, WritesAreTheOperationsThatChangeData) {
    const std::vector<std::string_view> writes{
        "wssb/wssb_matter_store",  "wssb/wssb_materials_upload", "wssb/wssb_materials_del",
        "wssb/wssb_matter_submit", "yhdl/yhdl_userAdd",          "yhdl/yhdl_userUpdate",
        "ywcx/ywcx_itemDel",       "ywcx/ywcx_doneItemDiscuss",  "ywcx/ywcx_means_upload",
        "ywcx/ywcx_meansDel",      "wyzx/wyzx_consultAdd",       "wyzx/wyzx_ConsultDel",
        "wyzx/wyzx_ConsultEvaluate"};
    for (const auto& operation : HallOperations::all()) {
        // Comparing the flag with membership catches both mistakes: a write that is not marked and
        // a read that is.
        const bool listed = std::find(writes.begin(), writes.end(), operation.name) != writes.end();
        EXPECT_EQ(operation.changesData, listed) << operation.name;
    }
    EXPECT_FALSE(HallOperations::find("zwyw/zwyw_pointLike")->changesData);  // goes by the flag alone
}

// A missing value never removes its name from the body. The server still gets each name of the
// template in its place, with nothing after the equals sign.
TEST(HallBodyTest, MissingSessionValuesAndFieldsAreSentEmpty) {
    const HallSession none;
    EXPECT_EQ(HallBody::fill(HallOperations::kUserMatch, {}, none), "userToken=&type=&pos=");
    EXPECT_EQ(HallBody::fill(HallOperations::kDepartmentInfo, {}, kSession), "userToken=T0K&pos=380702&orgid=");
    // A screen's own value wins over the session's.
    EXPECT_EQ(HallBody::fill(HallOperations::kNewsClasses, {{"pos", "380703"}}, kSession),
              "userToken=T0K&pos=380703");
}

// Escaping must happen exactly once. Typed "%26" becomes "%2526", because its percent sign turns
// into %25, and one decoding gives "%26" back. Without escaping the server would read an
// ampersand, and with two rounds it would read "%2526".
TEST(HallBodyTest, TypedValuesAreEscapedOnceAndDecodeToWhatWasTyped) {
    struct Case {
        std::string typed;
        std::string_view escaped;
    };
    // Non-ASCII text is escaped byte by byte in UTF-8, so each of the three Chinese characters
    // yields three escapes. The space between them becomes %20, not a plus sign.
    const Case cases[] = {
        {"A&B", "A%26B"},
        {"k=v", "k%3Dv"},
        {"1+1", "1%2B1"},
        {"100%", "100%25"},
        {"%26", "%2526"},  // escaped once: a typed escape stays typed
        {"张三 路", "%E5%BC%A0%E4%B8%89%20%E8%B7%AF"},
        {"Ab-1_2.3", "Ab-1_2.3"},  // codes keep their bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string body = HallBody::fill(HallOperations::kItemHandle, {{"code", c.typed}}, kSession);
        // In this operation code is the last field, so the expected body is a fixed beginning
        // followed by the escaped text.
        EXPECT_EQ(body, "userToken=T0K&pos=380702&code=" + std::string(c.escaped));
        // The way back is checked too. A form decoder reads a bare plus as a space, which is why
        // "1+1" has to travel as 1%2B1.
        EXPECT_EQ(platform::formDecode(c.escaped), c.typed);
    }
}

// The base may end in no slash, one or two, and the operation may start with one or none. Each of
// these pairs has to give the same address, so the setting can be written either way.
TEST(HallAddressTest, BaseAndOperationMeetWithOneSlash) {
    SandboxHome home;
    for (const std::string base : {"http://h:1/qnmp", "http://h:1/qnmp/", "http://h:1/qnmp//"}) {
        platform::Settings::shared().setOverride("governmentServerBase", base);
        EXPECT_EQ(HallServer::address("yhdl/yhdl_user"), "http://h:1/qnmp/yhdl/yhdl_user") << base;
        EXPECT_EQ(HallServer::address("/yhdl/yhdl_user"), "http://h:1/qnmp/yhdl/yhdl_user") << base;
    }
}

TEST(HallReplyTest, ReadsFlagDataAndTheWriteConfirmation) {
    struct Case {
        std::string_view body;
        // Empty when the reply holds no whole number as its flag: the key is absent, the value is
        // true or 1.9, or its text is not a number, as in "x1". The text "1" counts as the number
        // 1.
        std::optional<long long> flag;
        // Needs both a flag of 1 and a result that is the text "true" inside data. A result of
        // "true" next to a flag of 1.9 confirms nothing.
        bool confirmed;
        // The text of data when data is a string, and empty for an object, an array or a reply
        // that cannot be read. A refusal takes its message from here.
        std::string_view dataText;
    };
    // Replies that are no JSON object, down to the empty body, must parse to a reply without a
    // flag rather than fail, because the accessors are called on the result straight away.
    const Case cases[] = {
        {R"({"flag":1,"data":{"result":"true"}})", 1, true, ""},
        {R"({"flag":"1","data":{"result":"true","newsxid":"N1"}})", 1, true, ""},
        {R"({"flag":1,"data":{"result":"false"}})", 1, false, ""},
        {R"({"flag":1,"data":{"result":true}})", 1, false, ""},  // the JSON text "true" only
        {R"({"flag":1,"data":{}})", 1, false, ""},
        {R"({"flag":0,"data":"请先登录"})", 0, false, "请先登录"},
        {R"({"flag":"0","data":"请先登录"})", 0, false, "请先登录"},
        {R"({"flag":"x1","data":"a"})", std::nullopt, false, "a"},
        {R"({"flag":true,"data":{"result":"true"}})", std::nullopt, false, ""},  // no number
        {R"({"flag":1.9,"data":{"result":"true"}})", std::nullopt, false, ""},
        {R"({"data":{"result":"true"}})", std::nullopt, false, ""},  // no flag
        {R"({"flag":1,"data":["a"]})", 1, false, ""},               // mistyped data
        {"1", std::nullopt, false, ""},                             // bare values
        {R"("1")", std::nullopt, false, ""},
        {"[1]", std::nullopt, false, ""},
        {"<html>500</html>", std::nullopt, false, ""},
        {"", std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto reply = HallReply::parse(c.body);
        EXPECT_EQ(reply.flag(), c.flag);
        // An empty optional compares unequal to 1, so a reply without a readable flag is expected
        // not to succeed.
        EXPECT_EQ(reply.succeeded(), c.flag == 1);
        EXPECT_EQ(reply.confirmed(), c.confirmed);
        EXPECT_EQ(reply.dataText(), c.dataText);
    }
}

// --- The exchange over loopback ---

class HallExchangeTest : public HallTest {
protected:
    // Each test gets its own screen, created after the base fixture is ready. Its view is the one
    // exchange falls back on.
    void SetUp() override {
        HallTest::SetUp();
        screen = std::make_shared<ui::ViewController>();
        host(screen);
    }
    // Sends the operation and waits for its handled outcome.
    std::optional<HallOutcome> exchange(const HallOperation& operation, HallFields fields = {},
                                        HallExchange::Options options = {}, int action = 7) {
        // Stays empty if the wait ends without an outcome, which callers see as a missing value.
        std::optional<HallOutcome> got;
        // Filled in only when the caller gave no view, so a test can set just the option it is
        // about, such as quiet.
        if (!options.view) options.view = screen->view();
        HallExchange::send(operation, fields, action, options, [&got](const HallOutcome& o) { got = o; });
        // Checked between sending and running the loop: the indicator must appear at once, not
        // when the reply comes. This holds for quiet requests as well, since they pass through
        // here too.
        EXPECT_TRUE(indicatorShown());
        runUntil([&] { return got.has_value(); });
        return got;
    }
    std::shared_ptr<ui::ViewController> screen;
};

// The kind follows from the flag first and the write confirmation second. An error page answering
// a write is therefore Refused, not Unconfirmed, because without a flag of 1 the result is not
// looked at.
TEST_F(HallExchangeTest, EachKindOfAnswerHasItsOutcomeAndMessage) {
    using Kind = HallOutcome::Kind;
    struct Case {
        std::string_view name;
        const HallOperation& operation;
        FakeHttpReply reply;
        Kind kind;
        // The exact list of messages expected on the screen. Empty means that nothing may be
        // shown, as for a refusal whose data is an object and so has no text to show.
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"read, flag number", HallOperations::kUser, FakeHallServer::flag(1, R"({"name":"a"})"), Kind::Succeeded, {}},
        {"read, flag text", HallOperations::kUser, FakeHallServer::flagText("1", R"({"name":"a"})"),
         Kind::Succeeded, {}},
        {"read, result false is no failure", HallOperations::kUserMatch, FakeHallServer::resultFalse(),
         Kind::Succeeded, {}},
        {"refused", HallOperations::kUser, FakeHallServer::refused("令牌失效"), Kind::Refused, {"令牌失效"}},
        {"refused, mistyped data", HallOperations::kUser, FakeHallServer::flag(0, R"({"a":1})"), Kind::Refused, {}},
        {"no flag", HallOperations::kUser, FakeHttpReply::json(R"({"data":"x"})"), Kind::Refused, {"x"}},
        {"bare value", HallOperations::kUser, FakeHallServer::bareValue("1"), Kind::Refused, {}},
        {"not JSON", HallOperations::kUser, FakeHallServer::notJson(), Kind::Refused, {}},
        {"HTTP 500 page", HallOperations::kUserAdd, FakeHallServer::errorPage(), Kind::Refused, {}},
        {"silence", HallOperations::kUser, FakeHallServer::silence(), Kind::NoReply, {"网络不太给力哦~~"}},
        {"write confirmed", HallOperations::kUserAdd, FakeHallServer::confirmed(), Kind::Succeeded, {}},
        {"write confirmed, flag text", HallOperations::kConsultAdd,
         FakeHallServer::flagText("1", R"({"result":"true"})"), Kind::Succeeded, {}},
        {"write, result false", HallOperations::kUserAdd, FakeHallServer::resultFalse(), Kind::Unconfirmed,
         {"服务器未对接成功,请重试..."}},
        {"write, no result", HallOperations::kConsultAdd, FakeHallServer::resultMissing(), Kind::Unconfirmed,
         {"服务器未对接成功,请重试..."}},
        {"like goes by the flag", HallOperations::kNewsLike, FakeHallServer::flag(1, "null"), Kind::Succeeded, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A message left from the case before would be counted in this one.
        ui::Toast::hideAll();
        hall.answer(c.operation.name, c.reply);
        const auto outcome = exchange(c.operation);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, c.kind);
        // The default action of the helper, which has to come back unchanged, so that a screen
        // with several requests can tell which one was answered.
        EXPECT_EQ(outcome->action, 7);
        EXPECT_EQ(toasts(), c.shown);
        EXPECT_FALSE(indicatorShown());
    }
}

// Both halves use replies that already have a known kind and message, so a difference can come
// only from the option.
TEST_F(HallExchangeTest, OptionsChangeWhatIsShownNotTheOutcome) {
    hall.answer("yhdl/yhdl_userAdd", FakeHallServer::resultFalse());
    HallExchange::Options own;
    own.unconfirmedMessage = "数据异常";
    EXPECT_EQ(exchange(HallOperations::kUserAdd, {}, own)->kind, HallOutcome::Kind::Unconfirmed);
    EXPECT_EQ(toasts(), std::vector<std::string>{"数据异常"});

    ui::Toast::hideAll();
    hall.answer("yhdl/yhdl_user", FakeHallServer::silence());
    HallExchange::Options quiet;
    // Suppresses the message about the missing reply, while the handler still learns of it through
    // NoReply.
    quiet.quiet = true;
    EXPECT_EQ(exchange(HallOperations::kUser, {}, quiet)->kind, HallOutcome::Kind::NoReply);
    EXPECT_TRUE(toasts().empty());
}

// Nothing listens on the port, so the connection itself fails. The screen must not tell this apart
// from a server that stays silent: same kind, same message, and the indicator goes away.
TEST_F(HallExchangeTest, ADeadServerIsNoReply) {
    platform::Settings::shared().setOverride("governmentServerBase",
                                             "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/qnmp");
    const auto outcome = exchange(HallOperations::kUserMatch);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, HallOutcome::Kind::NoReply);
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络不太给力哦~~"});
    EXPECT_FALSE(indicatorShown());
}

TEST_F(HallExchangeTest, ARecordNamedAtSendingComesBackWithItsOwnReply) {
    // Two deletions open at once, answered in the other order: each outcome
    // names the record its own request deleted.
    hall.answer("wyzx/wyzx_ConsultDel", [](const FakeHttpRequest& request) {
        FakeHttpReply reply = FakeHallServer::confirmed();
        // Holding back the first request makes the second one finish first, which is the order
        // that would expose a record shared between requests.
        if (request.formField("guid") == "Q1") reply.delay = 0.3;
        return reply;
    });
    std::vector<std::pair<std::string, std::string>> order;  // (record, guid sent)
    for (const std::string guid : {"Q1", "Q2"}) {
        HallExchange::Options options;
        options.view = screen->view();
        options.record = guid;
        // Sent directly and not through the helper, which waits for each outcome and would never
        // leave two requests open.
        HallExchange::send(HallOperations::kConsultDelete, {{"guid", guid}}, 10000, options,
                           [&order, guid](const HallOutcome& o) {
                               EXPECT_TRUE(o.succeeded());
                               order.emplace_back(o.record.value_or(""), guid);
                           });
    }
    ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
    // Each pair has equal halves. Had the outcomes been mixed up, a pair such as Q1 with Q2 would
    // appear.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, std::string>>{{"Q2", "Q2"}, {"Q1", "Q1"}}));
}

// One request serves two checks: the fields the server decodes must be those that were typed, in
// the template's order, and the log must name the operation without its token.
TEST_F(HallExchangeTest, TheBodyArrivesDecodedAndTheTokenIsNeverLogged) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    // The level is shared by the whole process, so it is kept here and put back after the
    // exchange. Debug is set in between, because a token written at a low level would otherwise
    // escape the check.
    const auto level = platform::minimumLogLevel();
    platform::setMinimumLogLevel(platform::LogLevel::Debug);
    hall.answer("yhdl/yhdl_userAdd", FakeHallServer::confirmed());
    // Holds the characters that would damage a form body if sent raw: & and = would split the
    // value, + would be read as a space and % would start an escape.
    const std::string typed = "A&B=C+D%E 张";
    exchange(HallOperations::kUserAdd, {{"name", typed}, {"contract", "c"}, {"mobilephone", "1"}, {"address", "a"}});
    platform::setMinimumLogLevel(level);

    const auto fields = hall.lastFields("yhdl/yhdl_userAdd");
    ASSERT_TRUE(fields);
    std::vector<std::string> names;
    for (auto& f : *fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"userToken", "type", "pos", "name", "contract", "mobilephone",
                                               "address"}));
    EXPECT_EQ(hall.lastField("yhdl/yhdl_userAdd", "name"), typed);
    EXPECT_EQ(hall.lastField("yhdl/yhdl_userAdd", "userToken"), kToken);
    EXPECT_EQ(hall.lastField("yhdl/yhdl_userAdd", "type"), "type");
    EXPECT_EQ(hall.requests("yhdl/yhdl_userAdd").back().header("Content-Type"), "application/x-www-form-urlencoded");
    // This has to hold for the next check to mean anything: an empty log would contain no token
    // either.
    EXPECT_TRUE(sink->contains("yhdl/yhdl_userAdd"));
    EXPECT_FALSE(sink->contains(kToken));
}

// The handler owns the screen. It keeps the screen alive while the request is open and must
// release it afterwards, so the test looks at a weak pointer before and after the answer.
TEST_F(HallExchangeTest, AScreenThatLeftStillHearsItsAnswer) {
    hall.answer("yhdl/yhdl_user", FakeHallServer::flag(1, "{}"));
    std::weak_ptr<ui::ViewController> gone;
    bool heard = false;
    {
        auto leaving = std::make_shared<ui::ViewController>();
        gone = leaving;
        HallExchange::Options options;
        options.view = leaving->view();
        HallExchange::send(HallOperations::kUser, {}, 0, options,
                           [leaving, &heard](const HallOutcome&) { heard = leaving != nullptr; });
    }
    // The block's own pointer is gone by now, so what still holds the screen is the copy inside
    // the waiting handler.
    EXPECT_FALSE(gone.expired());
    ASSERT_TRUE(runUntil([&] { return heard; }));
    // Gives the exchange the chance to drop its handler. If the handler were kept, the screen
    // would never be freed.
    runUntilIdle();
    EXPECT_TRUE(gone.expired());
}

}  // namespace
