// Online affairs against the fake hall server: the theme pages, the matter
// list and the service guide with its department bar, as a user meets them.
#include <gtest/gtest.h>

#include "app/common/segmented_view.h"
#include "app/hall/affairs/ban_shi_main_vc.h"
#include "app/hall/affairs/ban_shi_tab_vc.h"
#include "app/hall/affairs/guide_detail_cells.h"
#include "app/hall/affairs/guide_detail_vc.h"
#include "app/hall/affairs/guide_tvc.h"
#include "app/hall/applicant/complete_user_info.h"
#include "app/hall/departments/departments_main_vc.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/hall/hall_fixture.h"

namespace {

// The paths key both the prepared replies and the recorded requests. One user action may involve
// several of them: starting an application first asks kMatch and then, once confirmed, kStore.
constexpr const char* kThemes = "wssb/wssb_bumen_theme";
constexpr const char* kMatters = "wssb/wssb_matter_list";
constexpr const char* kMatterInfo = "wssb/wssb_matter_info";
constexpr const char* kMatch = "yhdl/yhdl_userMatch";
constexpr const char* kStore = "wssb/wssb_matter_store";

// The elements stand in the order departments, personal, enterprise, each with its rows nested
// under a key of its own. The personal rows cover both an empty and a filled icon address.
constexpr const char* kThemeData = R"([
  {"type":"B","bumenData":{"data":[{"F_SHORTNAME":"民政局","F_UNITNAME":"D001"}]}},
  {"type":"P","personalData":{"data":[{"F_SHORTNAME":"生育收养","F_UNITNAME":"T01","PIC_URL":""},
                                      {"F_SHORTNAME":"社会保障","F_UNITNAME":"T02","PIC_URL":"http://127.0.0.1:1/x.png"}]}},
  {"type":"E","enterpriseData":{"data":[{"F_SHORTNAME":"设立变更","F_UNITNAME":"T11"}]}}])";

// The overview's keys out of their shown order, a phone list, a step
// without a handler, an empty condition and the three kinds of material.
constexpr const char* kGuideData = R"({
  "sxgs":[{"F_TEL":"0551-62001001、0551-62001002","F_OPERATIONNAME":"低保申请","F_UNITNAME":"D009",
           "F_SFBZ":"不收费","F_TYPE":"行政给付"}],
  "bllc":[{"F_TACHEID":"1","F_TACHENAME":"受理","F_PRINCIPAL":"窗口","F_TIMELIMIT":"1日"},
          {"F_TACHEID":"2","F_TACHENAME":"审核","F_TIMELIMIT":"5日"}],
  "bltj":[{"F_TRANECTTERM":"本区户籍"},{"F_TRANECTTERM":""}],
  "blcl":[{"F_MATERIALNAME":"身份证","F_TYPE":"","F_M_MBLX":""},
          {"F_MATERIALNAME":"申请表","F_TYPE":"1","F_M_MBLX":""},
          {"F_MATERIALNAME":"户口簿","F_TYPE":""}]})";

class OnlineAffairsTest : public HallTest {
protected:
    // The opener for the application screen is replaced by one that records its arguments and
    // returns a plain controller. Tests can then check what the guide hands over without building
    // the real screen.
    void SetUp() override {
        HallTest::SetUp();
        ScreenOpeners::shared().applyDetail = [this](const ScreenOpeners::ApplyOpening& opening) {
            applyOpenings.push_back(opening);
            return std::make_shared<ui::ViewController>();
        };
    }
    // Builds a list as a theme page would open it, but doesn't host it. The values go into the
    // request and on to the guide, so they are set before the caller hosts the list. Only the mark
    // differs between tests.
    std::shared_ptr<GuideTVC> matterList(int mark) {
        auto list = std::make_shared<GuideTVC>();
        list->setType("P");
        list->setUid("T01");
        list->setTitleName("生育收养");
        list->setFrom(1);
        list->setMark(mark);
        return list;
    }
    // The reply is set before hosting, because hosting sends the request. The screen's own name
    // and department, "低保" and "T01", differ on purpose from the "低保申请" and "D009" of the default
    // reply, so tests can tell which source a value came from.
    std::shared_ptr<GuideDetailVC> guide(std::string_view data = kGuideData) {
        hall.answer(kMatterInfo, FakeHallServer::flag(1, data));
        auto screen = std::make_shared<GuideDetailVC>();
        screen->setGuid("M1");
        screen->setFrom(1);
        screen->setDepId("T01");
        screen->setF_name("低保");
        screen->setMark(1);
        host(screen);
        EXPECT_TRUE(waitForRequests(kMatterInfo, 1));
        return screen;
    }
    // A missing footer and a footer that isn't a label both read as an empty text, so callers can
    // compare strings without checking for null.
    std::string footerText(GuideTVC& list) {
        auto footer = list.tableViewViewForFooterInSection(*list.tableView(), 0);
        auto label = std::dynamic_pointer_cast<ui::Label>(footer);
        return label ? label->text() : "";
    }
    std::vector<ScreenOpeners::ApplyOpening> applyOpenings;
};

// --- Matter list ---

TEST_F(OnlineAffairsTest, TheMatterListAsksWithoutTokenAndShowsEmptyWhileLoading) {
    auto reply = FakeHallServer::flag(1, R"([{"F_OPERATIONNAME":"低保申请","F_GUID":"M1"},
                                            {"F_OPERATIONNAME":"临时救助","F_GUID":"M2"}])");
    // The delay keeps the request open long enough to see the loading state: without it the empty
    // text and the indicator might be gone before they are checked.
    reply.delay = 0.3;
    hall.answer(kMatters, reply);
    auto list = matterList(1);
    host(list);
    EXPECT_EQ(footerText(*list), "暂无内容");
    EXPECT_TRUE(indicatorShown());
    ASSERT_TRUE(waitForRequests(kMatters, 1));
    // The comparison covers the whole field list and its order, so a userToken slipping into this
    // request would fail it.
    EXPECT_EQ(hall.lastFields(kMatters),
              (std::vector<platform::FormField>{{"pos", kPos}, {"id", "T01"}, {"type", "P"}}));
    EXPECT_FALSE(indicatorShown());
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(footerText(*list), "");
    // The footer also has to give up its height once there are rows, or a blank strip would remain
    // below them.
    EXPECT_EQ(list->tableViewHeightForFooterInSection(*list->tableView(), 0), 0);
    EXPECT_EQ(list->getTitle(), "生育收养");
}

TEST_F(OnlineAffairsTest, TheMatterListAnswersBadRepliesWithTheCommonMessages) {
    // Two cases never get an answer. A timeout of one second ends them well within the five
    // seconds allowed further down.
    DataAccess::instance().setTimeoutSeconds(1);
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::vector<std::string> toasts;
    };
    // The cases fall into three groups. Without an answer the user sees the network message, with
    // another flag the server's own text, and with a malformed reply no message at all. A flag
    // sent as the text "1" counts as malformed, and a list holding 1, "x" and null gives no rows,
    // since none of them is an object.
    const Case cases[] = {
        {"no reply", FakeHallServer::silence(), {"网络不太给力哦~~"}},
        {"dead server", FakeHttpReply::neverAnswer(), {"网络不太给力哦~~"}},
        {"another flag", FakeHallServer::refused("区划不存在"), {"区划不存在"}},
        {"flag as text", FakeHallServer::flagText("1", "[]"), {}},
        {"not JSON", FakeHallServer::notJson(), {}},
        {"data of another type", FakeHallServer::flag(1, R"({"F_GUID":"M1"})"), {}},
        {"elements of another type", FakeHallServer::flag(1, R"([1,"x",null])"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Toast::hideAll();
        // Requests of the previous case are dropped, so the wait below is for the list hosted in
        // this round.
        hall.http.clearRequests();
        hall.answer(kMatters, c.reply);
        auto list = matterList(1);
        host(list);
        ASSERT_TRUE(waitForRequests(kMatters, 1));
        // The request arrives at the server long before a silent case times out. The outcome may
        // be checked only when the indicator has gone.
        runUntil([&] { return !indicatorShown(); }, 5.0);
        EXPECT_FALSE(indicatorShown());
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
        // A failed load ends in the same state as an empty list: no rows, with the empty text in
        // the footer.
        EXPECT_EQ(footerText(*list), "暂无内容");
    }
}

TEST_F(OnlineAffairsTest, AMatterOpensItsGuideWithTheListsValues) {
    hall.answer(kMatters, FakeHallServer::flag(1, R"([{"F_OPERATIONNAME":"低保申请","F_GUID":"M1"}])"));
    hall.answer(kMatterInfo, FakeHallServer::flag(1, "{}"));
    // Both marks are run, as the list has to pass its own mark on and not a fixed one.
    for (const int mark : {0, 1}) {
        SCOPED_TRACE(mark);
        hall.http.clearRequests();
        auto list = matterList(mark);
        host(list);
        ASSERT_TRUE(waitForRequests(kMatters, 1));
        ASSERT_TRUE(driver.selectRow(list->tableView(), ui::IndexPath(0, 0)).ok());
        // Gives the push time to finish before the top of the navigation stack is read.
        advance(1);
        auto guide = std::dynamic_pointer_cast<GuideDetailVC>(navigation->topViewController());
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->guid(), "M1");
        // The name is the matter's own, taken from the chosen row, while the department is the uid
        // the list was opened with.
        EXPECT_EQ(guide->f_name(), "低保申请");
        EXPECT_EQ(guide->depId(), "T01");
        EXPECT_EQ(guide->from(), 1);
        EXPECT_EQ(guide->mark(), mark);
        ASSERT_TRUE(waitForRequests(kMatterInfo, 1));
        // The guide sends the user token, which the matter list before it leaves out.
        EXPECT_EQ(hall.lastFields(kMatterInfo), (std::vector<platform::FormField>{
                                              {"userToken", kToken}, {"F_GUID", "M1"}, {"pos", kPos}}));
    }
}

// --- Service guide ---

TEST_F(OnlineAffairsTest, TheGuideShowsItsRowsInTheFixedOrder) {
    auto screen = guide();
    auto table = screen->tableView();
    // The sections follow the reply's four lists: overview, steps, conditions and materials.
    ASSERT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(*table, 0), "事项概述");
    EXPECT_EQ(screen->tableViewTitleForHeaderInSection(*table, 3), "需要提交的材料");
    const auto& rows = *screen->rows();
    // Titles and values are compared as pairs in order. The reply gives phone, name, unit, fee and
    // type, while the rows must read name, type, phone and fee. The unit gets no row and shows up
    // in the bar instead.
    std::vector<std::pair<std::string, std::string>> overview;
    for (const auto& row : rows.overview) overview.emplace_back(row.title, row.message);
    EXPECT_EQ(overview, (std::vector<std::pair<std::string, std::string>>{
                            {"事项名称", "低保申请"},
                            {"业务类别", "行政给付"},
                            {"联系电话", "0551-62001001、0551-62001002"},
                            {"收费标准", "不收费"}}));
    // The bar takes the name, the first phone and the department.
    auto bar = screen->bottomView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->fName(), "低保申请");
    // The overview row keeps the whole phone text, while the bar cuts it at the first "、", leaving
    // one number that can be dialled.
    EXPECT_EQ(bar->phone(), "0551-62001001");
    EXPECT_EQ(bar->depId(), "D009");
    // The bar has a mark of its own, 0, although the guide was opened with mark 1. Both are used
    // later: the department's chat request sends the bar's, the application receives the guide's.
    EXPECT_EQ(bar->mark(), 0);
    // The bar is 40 high and starts at 568 - 104 = 464, so it ends at 504, which is the screen
    // height less 64.
    EXPECT_EQ(bar->frame(), ui::Rect(0, 568 - 104, 320, 40));

    std::vector<std::string> materials;
    for (const auto& row : rows.materials) materials.push_back(row.message);
    // The note depends on both type fields being present and empty. The first material has two
    // empty fields and stays plain. The second has type "1" and gets the note. The third lacks
    // F_M_MBLX, and a missing field isn't treated like an empty one, so it gets the note too.
    EXPECT_EQ(materials, (std::vector<std::string>{"身份证", "申请表 (相关资料需要pc端下载)",
                                                   "户口簿 (相关资料需要pc端下载)"}));
    // An empty condition is 0 high; the others as measured.
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*table, ui::IndexPath(2, 1)), 0);
    EXPECT_GT(screen->tableViewHeightForRowAtIndexPath(*table, ui::IndexPath(2, 0)), 0);
    // The step table is drawn inside a single table row, so its height grows with the steps: one
    // heading line and two steps at 30 each make 90.
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*table, ui::IndexPath(1, 0)), 90);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);

    // The step table: the step without a handler keeps its columns.
    auto cell = screen->tableViewCellForRowAtIndexPath(*table, ui::IndexPath(1, 0));
    std::vector<std::string> texts;
    // The labels are read in the order they were added to the cell. The cell's built-in text label
    // is left out, because it isn't part of the step table.
    for (const auto& view : cell->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label != cell->textLabel())
            texts.push_back(label->text());
    // Four headings and two steps of four columns make twelve texts. The second step has no
    // F_PRINCIPAL and must still add an empty label; otherwise "5日" would slide into the handler's
    // column.
    EXPECT_EQ(texts, (std::vector<std::string>{"环节编号", "环节名称", "承办人", "办理期限", "1", "受理", "窗口",
                                               "1日", "2", "审核", "", "5日"}));
    auto last = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->subviews().back());
    // The last label sits in the fourth column, at 8 + 4 * 60 = 248, and on the third line, at 2 *
    // 30 = 60.
    EXPECT_EQ(last->frame(), ui::Rect(8 + 4 * 60, 60, 60, 30));
}

TEST_F(OnlineAffairsTest, AGuideWithoutStepsOrUnitKeepsTheHeadingRowAndTheListsDepartment) {
    // This reply leaves out the steps, the unit and the phone, and gives the conditions as a text
    // where a list is expected.
    auto screen = guide(R"({"sxgs":[{"F_OPERATIONNAME":"x"}],"bltj":"none"})");
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    // With no steps the row remains for the headings alone, so its height is one line of 30.
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*table, ui::IndexPath(1, 0)), 30);
    // The mistyped conditions count as an empty list, and their section stays in place so that the
    // section numbers don't shift.
    EXPECT_EQ(table->numberOfRowsInSection(2), 0);
    // Without a unit in the reply the bar falls back to the department the guide was opened with.
    EXPECT_EQ(screen->bottomView()->depId(), "T01");
    EXPECT_EQ(screen->bottomView()->phone(), "");
    // No phone: the bar says so and dials nothing.
    ASSERT_TRUE(driver.tap(screen->bottomView()->phoneButton()).ok());
    EXPECT_EQ(toasts(), std::vector<std::string>{"无联系电话"});
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(OnlineAffairsTest, TheBarDialsTheFirstListedNumber) {
    auto screen = guide();
    ASSERT_TRUE(driver.tap(screen->bottomView()->phoneButton()).ok());
    // Only the part before the "、" follows the telprompt scheme; the second number would make the
    // address undiallable.
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"telprompt:0551-62001001"});
}

TEST_F(OnlineAffairsTest, TheMailButtonOpensTheDepartmentsChatOnlyOnSuccess) {
    std::vector<ScreenOpeners::ChatOpening> chats;
    // The chat screen is replaced by a recorder, so the arguments of each opening can be checked
    // after the loop.
    ScreenOpeners::shared().chatScreen = [&](const ScreenOpeners::ChatOpening& chat) {
        chats.push_back(chat);
        return std::make_shared<ui::ViewController>();
    };
    constexpr const char* kUser = "wssb/wssb_dep_user";
    struct Case {
        const char* name;
        FakeHttpReply reply;
        bool opens;
    };
    // The successful case has to stay last. The recorded chats add up over the loop and are never
    // cleared, so an expected count of 0 holds only while nothing has been opened yet. The reply
    // without an account carries flag 1, which shows that the flag alone doesn't open a chat.
    const Case cases[] = {
        {"refused", FakeHallServer::refused("未找到联系人"), false},
        {"no reply", FakeHallServer::silence(), false},
        {"no account", FakeHallServer::flag(1, R"({"name":"x"})"), false},
        {"found", FakeHallServer::flag(1, R"({"account":"30009","name":"民政服务窗口"})"), true},
    };
    // One guide serves all the cases, so a failed attempt must leave the mail button usable for
    // the next one.
    auto screen = guide();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Toast::hideAll();
        hall.http.clearRequests();
        hall.answer(kUser, c.reply);
        ASSERT_TRUE(driver.tap(screen->bottomView()->mailButton()).ok());
        ASSERT_TRUE(waitForRequests(kUser, 1));
        // The request names the matter's unit from the reply, "D009", and the bar's mark, not the
        // department and mark the guide was opened with.
        EXPECT_EQ(hall.lastFields(kUser),
                  (std::vector<platform::FormField>{{"pos", kPos}, {"depId", "D009"}, {"mark", "0"}}));
        // The refusal's text isn't shown here, unlike in the matter list.
        EXPECT_TRUE(toasts().empty());
        EXPECT_EQ(chats.size(), c.opens ? 1u : 0u);
    }
    // The count is asserted before the element is read, because indexing an empty vector would be
    // undefined behaviour.
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].chatter, "30009");
    EXPECT_EQ(chats[0].title, "民政服务窗口");
    EXPECT_TRUE(chats[0].isPingjia);
    EXPECT_TRUE(chats[0].isHideenInfo);
    EXPECT_FALSE(chats[0].isGroup);
    EXPECT_EQ(chats[0].fGuid, "M1");
    // The chat gets the name from the reply; the screen's own name, "低保", would mean that the
    // wrong source was used.
    EXPECT_EQ(chats[0].fName, "低保申请");
}

TEST_F(OnlineAffairsTest, StartingAnApplicationChecksConfirmsAndCreatesIt) {
    // The sink is installed before the guide opens, so the log line written when the application
    // is created is caught. The guard stays in scope until that line has been checked.
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    auto screen = guide();
    hall.answer(kMatch, FakeHallServer::confirmed());
    // The extra member puts the new application's number next to the confirmation in the reply.
    hall.answer(kStore, FakeHallServer::confirmed(R"("newsxid":"N77")"));
    ASSERT_TRUE(driver.tap("开始申报").ok());
    ASSERT_TRUE(waitForRequests(kMatch, 1));
    EXPECT_EQ(hall.lastFields(kMatch), (std::vector<platform::FormField>{
                                           {"userToken", kToken}, {"type", "type"}, {"pos", kPos}}));
    // The dialog comes only after the applicant check has been answered, so the test waits for
    // that request first. Nothing is created until the dialog is confirmed.
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    ASSERT_TRUE(waitForRequests(kStore, 1));
    EXPECT_EQ(hall.lastFields(kStore), (std::vector<platform::FormField>{
                                           {"pos", kPos}, {"sxid", "M1"}, {"userToken", kToken}}));
    ASSERT_EQ(applyOpenings.size(), 1u);
    EXPECT_EQ(applyOpenings[0].from, 0);
    // The application screen gets the number from the creation reply, "N77", not the matter's "M1"
    // that was sent to create it.
    EXPECT_EQ(applyOpenings[0].guid, "N77");
    EXPECT_EQ(applyOpenings[0].mark, 1);
    // Mark and department are those the guide was opened with, 1 and "T01", while the phone is the
    // first number from the reply.
    EXPECT_EQ(applyOpenings[0].depId, "T01");
    EXPECT_EQ(applyOpenings[0].phone, "0551-62001001");
    EXPECT_TRUE(sink->contains("N77"));
}

TEST_F(OnlineAffairsTest, StartingAnApplicationFailsSoftly) {
    struct Case {
        const char* name;
        FakeHttpReply match;
        bool confirm;
        FakeHttpReply store;
        std::vector<std::string> toasts;
        bool form;
    };
    // The confirm column says whether the flow gets as far as the dialog. In the first two cases
    // it ends at the applicant check, so their creation reply is only a filler. The form column is
    // true just where the check was answered but found no applicant data.
    const Case cases[] = {
        {"no applicant data", FakeHallServer::resultFalse(), false, FakeHallServer::confirmed(), {}, true},
        {"check refused", FakeHallServer::refused("请先登录"), false, FakeHallServer::confirmed(), {"请先登录"}, false},
        {"creation unconfirmed", FakeHallServer::confirmed(), true, FakeHallServer::resultFalse(),
         {"服务器未对接成功,请重试..."}, false},
        {"creation without reply", FakeHallServer::confirmed(), true, FakeHallServer::silence(),
         {"网络不太给力哦~~"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hall.http.clearRequests();
        auto screen = guide();
        // Cleared after the guide has loaded, so the toasts compared below come from starting the
        // application.
        ui::Toast::hideAll();
        hall.answer(kMatch, c.match);
        hall.answer(kStore, c.store);
        ASSERT_TRUE(driver.tap("开始申报").ok());
        ASSERT_TRUE(waitForRequests(kMatch, 1));
        // The dialog exists only after a positive check; pressing its button in the other cases
        // would fail the test.
        if (c.confirm) {
            ASSERT_TRUE(driver.pressAlertButton("确定").ok());
            ASSERT_TRUE(waitForRequests(kStore, 1));
        }
        advance(1);
        EXPECT_EQ(toasts(), c.toasts);
        // Whichever step fails, the application screen must not open. The recorder is shared by
        // the cases, so one wrong opening would show up in the later ones as well.
        EXPECT_TRUE(applyOpenings.empty());
        auto form = std::dynamic_pointer_cast<CompleteUserInfo>(navigation->topViewController());
        EXPECT_EQ(form != nullptr, c.form);
        if (form) {
            // The form learns that it was opened from a guide, by 0, where the hall entry passes 1
            // or 2. It also takes along the matter and the phone.
            EXPECT_EQ(form->from(), 0);
            EXPECT_EQ(form->guid(), "M1");
            EXPECT_EQ(form->phone(), "0551-62001001");
        }
    }
}

TEST_F(OnlineAffairsTest, CancellingTheConfirmationCreatesNothing) {
    // The returned pointer isn't needed: the screen is hosted, and the driver finds its button by
    // the text.
    guide();
    hall.answer(kMatch, FakeHallServer::confirmed());
    ASSERT_TRUE(driver.tap("开始申报").ok());
    ASSERT_TRUE(waitForRequests(kMatch, 1));
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    // A creation request sent late would be missed without this pause, and the count of 0 would
    // prove nothing.
    settle();
    EXPECT_EQ(hall.count(kStore), 0u);
}

// --- Theme pages ---

TEST_F(OnlineAffairsTest, TheThemesComeFromOneRequestAndATabTapWaitsForThem) {
    auto reply = FakeHallServer::flag(1, kThemeData);
    // The delay leaves room for a tab tap before any page exists.
    reply.delay = 0.3;
    hall.answer(kThemes, reply);
    auto screen = std::make_shared<BanShiMainVC>();
    host(screen);
    // The activity indicator covers the screen meanwhile: the bar's own
    // action stands for a tap that reaches it.
    auto tab = std::dynamic_pointer_cast<ui::Button>(screen->tabBar()->subviews().at(1));
    ASSERT_TRUE(tab);
    screen->tabBar()->titleButtonAction(*tab);
    // The bar notes the tapped tab at once, but no page can be shown yet, so the current page
    // stays null and the page area empty.
    EXPECT_EQ(screen->tabBar()->curIndex(), 1);
    EXPECT_FALSE(screen->currentVC());
    EXPECT_TRUE(screen->pageArea()->subviews().empty());
    ASSERT_TRUE(waitForRequests(kThemes, 1));
    EXPECT_EQ(hall.lastFields(kThemes),
              (std::vector<platform::FormField>{{"userToken", kToken}, {"pos", kPos}, {"flag", "0"}}));
    // One reply builds the three pages together. It is asserted before the pages are read, because
    // they are null until then.
    ASSERT_TRUE(screen->departments());
    EXPECT_EQ(screen->currentVC(), screen->departments());
    EXPECT_EQ(screen->departments()->from(), DepartmentsMainVC::kEmbedded);
    EXPECT_EQ(screen->departments()->type(), "B");
    // The mark tells departments from themes: 0 for the department page, 1 for the personal one.
    // The pages hand it to the matter list they open.
    EXPECT_EQ(screen->departments()->mark(), 0);
    EXPECT_EQ(screen->departments()->height(), 44);
    EXPECT_EQ(screen->personal()->type(), "P");
    EXPECT_EQ(screen->personal()->mark(), 1);
    EXPECT_EQ(screen->enterprise()->type(), "E");
    EXPECT_EQ(screen->enterprise()->data().size(), 1u);

    ASSERT_TRUE(driver.tap("企业办事").ok());
    EXPECT_EQ(screen->currentVC(), screen->enterprise());
    ASSERT_TRUE(driver.tap("个人办事").ok());
    EXPECT_EQ(screen->currentVC(), screen->personal());
    // Changing tabs shows pages that are already filled and must not ask the server again.
    EXPECT_EQ(hall.count(kThemes), 1u);
}

TEST_F(OnlineAffairsTest, DepartmentsAndThemesOpenTheirMattersWithTheirMark) {
    hall.answer(kThemes, FakeHallServer::flag(1, kThemeData));
    hall.answer(kMatters, FakeHallServer::flag(1, "[]"));
    auto screen = std::make_shared<BanShiMainVC>();
    host(screen);
    ASSERT_TRUE(waitForRequests(kThemes, 1));
    // The embedded directory never asks for the list itself.
    EXPECT_EQ(hall.count("zwyw/zwgk_bumenList"), 0u);
    // The row's F_UNITNAME becomes the uid of the matter list and its F_SHORTNAME the title; the
    // type comes from the page.
    ASSERT_TRUE(driver.selectItem(screen->departments()->collectionView(), ui::IndexPath(0, 0)).ok());
    advance(1);
    auto list = std::dynamic_pointer_cast<GuideTVC>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->mark(), 0);
    EXPECT_EQ(list->uid(), "D001");
    EXPECT_EQ(list->type(), "B");
    EXPECT_EQ(list->titleName(), "民政局");
    // The matter list has to be off the stack before the tabs of the theme screen can be tapped
    // again.
    navigation->popViewController(false);
    advance(1);

    ASSERT_TRUE(driver.tap("个人办事").ok());
    auto grid = screen->personal()->collectionView();
    // Cells are created by the layout, and the personal page has only just been shown; without
    // this pass there might be no cell to read.
    driver.runLayout();
    auto cell = std::dynamic_pointer_cast<BanShiCell>(grid->cellForItemAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "生育收养");
    // The placeholder must exist first. If it were missing, both sides of the next comparison
    // could be null and it would pass without proving anything.
    ASSERT_TRUE(ui::Image::named("loading"));
    EXPECT_EQ(cell->imageView()->image(), ui::Image::named("loading"));  // no icon address
    // The second item is chosen this time, so the uid "T02" shows that the row's index is
    // respected.
    ASSERT_TRUE(driver.selectItem(grid, ui::IndexPath(0, 1)).ok());
    advance(1);
    list = std::dynamic_pointer_cast<GuideTVC>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->mark(), 1);
    EXPECT_EQ(list->uid(), "T02");
    EXPECT_EQ(list->type(), "P");
    EXPECT_EQ(list->from(), 1);
}

TEST_F(OnlineAffairsTest, AShortOrMistypedThemeReplyGivesEmptyPages) {
    struct Case {
        const char* name;
        const char* data;
        size_t departments, personal, enterprise;
        const char* enterpriseType;
    };
    // Elements are taken by position, so a bad one empties its own page and leaves the others
    // alone. In the second case the department element has no list and gives 0 rows, "x" gives 0,
    // and the third still gives 1, since an empty object counts as a row. In the third case the
    // enterprise page keeps its type "E" though its rows are missing. Where no third element
    // exists, the type stays empty.
    const Case cases[] = {
        {"one element", R"([{"type":"B","bumenData":{"data":[{"F_SHORTNAME":"a"}]}}])", 1, 0, 0, ""},
        {"a text element", R"([{"type":"B"},"x",{"type":"E","enterpriseData":{"data":[{}]}}])", 0, 0, 1, "E"},
        {"nested data not a list", R"([{},{"type":"P","personalData":{"data":"x"}},{"type":"E"}])", 0, 0, 0, "E"},
        {"data an object", R"({"a":1})", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hall.http.clearRequests();
        hall.answer(kThemes, FakeHallServer::flag(1, c.data));
        auto screen = std::make_shared<BanShiMainVC>();
        host(screen);
        ASSERT_TRUE(waitForRequests(kThemes, 1));
        // Even a reply of the wrong shape builds the pages, as long as its flag is 1. Asserting
        // this first keeps the reads below from going through null.
        ASSERT_TRUE(screen->departments());
        EXPECT_EQ(screen->departments()->data().size(), c.departments);
        EXPECT_EQ(screen->personal()->data().size(), c.personal);
        EXPECT_EQ(screen->enterprise()->data().size(), c.enterprise);
        EXPECT_EQ(screen->enterprise()->type(), c.enterpriseType);
    }
}

TEST_F(OnlineAffairsTest, AFailedThemeReplyLeavesNoPages) {
    // A refusal differs from a malformed reply: it shows the server's text and builds no pages at
    // all.
    hall.answer(kThemes, FakeHallServer::refused("区划不存在"));
    auto screen = std::make_shared<BanShiMainVC>();
    host(screen);
    ASSERT_TRUE(waitForRequests(kThemes, 1));
    EXPECT_EQ(toasts(), std::vector<std::string>{"区划不存在"});
    EXPECT_FALSE(screen->departments());
    // The tabs remain tappable without pages, so the switch has to cope with a missing page and
    // leave the current one null.
    ASSERT_TRUE(driver.tap("企业办事").ok());
    EXPECT_FALSE(screen->currentVC());
}

}  // namespace
