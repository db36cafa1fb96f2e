// The built program against a sandbox, as a resident follows applications,
// reads government news and looks after written consultations: the combined
// query by the applicant's name and a found record, the QR scanner on a
// sample number, the document library tab; the news tabs, their second page
// and an article; my consultations, rating an answered one and deleting
// another; the older hall entry's head row and page.
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

using SandboxTrackingConsole = SandboxConsoleFixture;

TEST_F(SandboxTrackingConsole, AResidentTracksApplicationsReadsNewsAndRatesAndDeletesConsultations) {
    const auto output = runProgram(home,
                                   firstRunLogIn("10002", "vimbo-1002") +
                                   "wait 1\n"
                                   "open 办事追踪\n"
                                   "wait 2\n"
                                   "tap 综合查询\n"
                                   "type f3 周远\n"
                                   "tap 查  询\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "scroll t1 0 5000\n"
                                   "wait 2\n"
                                   "scroll t1 0 5000\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "select 0 0\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap b2\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "scan SB20261102001\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap 办事资料\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "open 政务要闻\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "scroll t1 0 5000\n"
                                   "wait 2\n"
                                   "scroll t1 0 5000\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "select t1 0 12\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "open 我要咨询\n"
                                   "wait 2\n"
                                   "tap 我的咨询\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "tap 公租房申请条件是什么？\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "tap 评  价\n"
                                   "wait 1\n"
                                   "tap 满意\n"
                                   "tap 提交\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap 编辑\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "delete 0 2\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "open 旧版政务厅\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 120});
    ASSERT_TRUE(output);
    const std::string& out = *output;
    int n = 0;
    // The combined query: fifteen of the applicant's twenty applications,
    // the rest after the pull-up, and the first one's record.
    const std::string found = screenAt(out, n++);
    EXPECT_TRUE(contains(found, "(EventQueryDetailVC)")) << out;
    EXPECT_TRUE(contains(found, "0.0 \"周远\" \"SB20261102001\"")) << out;
    EXPECT_TRUE(contains(out, "sqrname=%E5%91%A8%E8%BF%9C&ywname=&page=2&row=15")) << out;
    // Past the short second page, a pull-up only says the list has ended.
    const std::string ended = screenAt(out, n++);
    EXPECT_TRUE(contains(ended, "0.19 \"周远\"")) << out;
    EXPECT_TRUE(contains(ended, "toast \"再也没有更多啦~~\"")) << out;
    EXPECT_FALSE(contains(out, "page=3&row=15")) << out;
    const std::string record = screenAt(out, n++);
    EXPECT_TRUE(contains(record, "(QueryDetailVC)")) << out;
    EXPECT_TRUE(contains(record, "0.2 \"办结\"")) << out;
    // The scanner, and the record of the scanned number.
    const std::string scanner = screenAt(out, n++);
    EXPECT_TRUE(contains(scanner, "(BarcodeScannerVC)")) << out;
    EXPECT_TRUE(contains(scanner, "将二维码放入框内，即可自动扫描")) << out;
    const std::string scanned = screenAt(out, n++);
    EXPECT_TRUE(contains(scanned, "(QueryDetailVC)")) << out;
    EXPECT_TRUE(contains(scanned, "\"最低生活保障申请\"")) << out;
    // The document library tab, without a right button.
    const std::string library = screenAt(out, n++);
    EXPECT_TRUE(contains(library, "button \"新增资料\"")) << out;
    EXPECT_TRUE(contains(library, "0.1")) << out;
    // News: three tabs, the second page of the first class, its article.
    const std::string news = screenAt(out, n++);
    for (const char* tab : {"button \"政务动态\"", "button \"政策解读\"", "button \"公告公示\""})
        EXPECT_TRUE(contains(news, tab)) << tab << "\n---\n" << out;
    EXPECT_TRUE(contains(out, "zwyw_list body: pos=380700&type=1&page=2&row=10")) << out;
    EXPECT_TRUE(contains(screenAt(out, n++), "\"政务动态第20期\"")) << out;
    const std::string article = screenAt(out, n++);
    EXPECT_TRUE(contains(article, "(ZhengWuDetailVC)")) << out;
    EXPECT_TRUE(contains(article, "web view \"政务动态第13期\"")) << out;
    EXPECT_TRUE(contains(article, "label \"新闻十条\"")) << out;
    // My consultations: the five states, the rating of the unrated answer.
    const std::string consultations = screenAt(out, n++);
    for (const char* state : {"\"已转办\"", "\"未评价\"", "\"已评价\"", "\"已回复\"", "\"申请转办\""})
        EXPECT_TRUE(contains(consultations, state)) << state << "\n---\n" << out;
    EXPECT_TRUE(contains(screenAt(out, n++), "button \"评  价\"")) << out;
    const std::string rated = screenAt(out, n++);
    EXPECT_TRUE(contains(rated, "toast \"评价成功~\"")) << out;
    EXPECT_TRUE(contains(rated, "label \"已评价\"")) << out;
    EXPECT_FALSE(contains(rated, "评  价")) << out;
    // Editing lists the deletable three; the answered one goes.
    const std::string editing = screenAt(out, n++);
    EXPECT_TRUE(contains(editing, "table (editing)")) << out;
    EXPECT_FALSE(contains(editing, "已转办\" \"")) << out;
    const std::string deleted = screenAt(out, n++);
    EXPECT_FALSE(contains(deleted, "低保申请需要哪些材料？")) << out;
    EXPECT_TRUE(contains(deleted, "老年证在哪里办理？")) << out;
    // The older entry: its head row and the server's page.
    const std::string entry = screenAt(out, n++);
    EXPECT_TRUE(contains(entry, "(MainVC)")) << out;
    for (const char* title : {"政务要闻", "政务查询", "网上办事", "办事追踪"})
        EXPECT_TRUE(contains(entry, std::string("label \"") + title + "\"")) << title << "\n---\n" << out;
    EXPECT_TRUE(contains(entry, "/qnmp/wyzx/pages/consult.html")) << out;

    const std::string db = server.dataDir() + "/sandbox.db";
    const auto kept = sqliteRows(db,
                                 "SELECT c.title, c.rated, r.value FROM hall_consultations c JOIN residents p ON "
                                 "p.id = c.resident_id LEFT JOIN hall_consultation_ratings r ON r.guid = c.guid "
                                 "WHERE p.account = ? AND c.state IN ('2', '3') ORDER BY c.title",
                                 {std::string("10002")});
    ASSERT_EQ(kept.size(), 2u) << out;
    EXPECT_EQ(kept[0][0], "公租房申请条件是什么？");
    EXPECT_EQ(kept[0][1], "1");
    EXPECT_EQ(kept[0][2], "0");
    EXPECT_EQ(kept[1][0], "老年证在哪里办理？");
}

}  // namespace
