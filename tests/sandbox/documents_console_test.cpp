// The built program against a sandbox, as a resident with documents and
// applications uses the document library and a handling record: open "我的资料库"
// (the console's `open` stands for the affair-tracking tab, not built yet),
// add a picture from the album, view it and delete it; then open the
// handling record of a finished application and rate it "一般".
#include <string>

#include <gtest/gtest.h>

#include "platform/image/bitmap.h"
#include "platform/image/png_codec.h"
#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

using SandboxDocumentsConsole = SandboxConsoleFixture;

TEST_F(SandboxDocumentsConsole, AResidentAddsViewsAndDeletesADocumentThenRatesAFinishedApplication) {
    auto bitmap = platform::Bitmap::create(30, 20);
    ASSERT_TRUE(bitmap);
    for (auto& byte : bitmap->pixels) byte = 0xC0;
    auto png = platform::encodePNG(*bitmap);
    ASSERT_TRUE(png);
    ASSERT_TRUE(home.write("scan.png", std::string(png->begin(), png->end())));

    const auto output = runProgram(home,
                                   firstRunLogIn("10002", "vimbo-1002") +
                                   "wait 1\n"
                                   "open 我的资料库\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "tap 新增资料\n"
                                   "alert 从手机相册选择\n"
                                   "pick " + home.file("scan.png") + "\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "select c1 0 2\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "tap 删除\n"
                                   "alert 删除\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "open 我的申报 SB20261102001\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "tap 评  价\n"
                                   "wait 1\n"
                                   "tap 一般\n"
                                   "tap 提交\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 120});
    ASSERT_TRUE(output);
    const std::string& out = *output;

    // The two sample documents, and the add button of the library mode.
    const std::string library = screenAt(out, 0);
    EXPECT_TRUE(contains(library, "(ImageDBVC)")) << out;
    EXPECT_TRUE(contains(library, "0.1")) << out;
    EXPECT_FALSE(contains(library, "0.2")) << out;
    EXPECT_TRUE(contains(library, "button \"新增资料\"")) << out;
    // Picked: the new item stays once uploaded.
    const std::string uploaded = screenAt(out, 1);
    EXPECT_TRUE(contains(uploaded, "0.2")) << out;
    EXPECT_FALSE(contains(uploaded, "activity indicator")) << out;
    // Tapped: the viewer with "删除" on the bar; deleted: gone.
    EXPECT_TRUE(contains(screenAt(out, 2), "button \"删除\"")) << out;
    const std::string deleted = screenAt(out, 3);
    EXPECT_FALSE(contains(deleted, "0.2")) << out;
    EXPECT_FALSE(contains(deleted, "删除")) << out;
    const std::string db = server.dataDir() + "/sandbox.db";
    const auto documents = sqliteRows(
        db, "SELECT d.guid FROM hall_documents d JOIN residents r ON r.id = d.resident_id WHERE r.account = ?",
        {std::string("10002")});
    EXPECT_EQ(documents.size(), 2u) << out;

    // The finished application: three steps and the rating button; rated
    // "一般", the button hides.
    const std::string record = screenAt(out, 4);
    EXPECT_TRUE(contains(record, "(QueryDetailVC)")) << out;
    for (const char* text : {"\"最低生活保障申请\"", "0.0 \"受理\" \"2026-11-02\"", "0.2 \"办结\"", "button \"评  价\""})
        EXPECT_TRUE(contains(record, text)) << text << "\n---\n" << out;
    const std::string rated = screenAt(out, 5);
    EXPECT_TRUE(contains(rated, "toast \"评价成功~\"")) << out;
    EXPECT_FALSE(contains(rated, "评  价")) << out;
    const auto rating = sqliteRows(db, "SELECT isdiscussion, rating FROM hall_application_records WHERE code = ?",
                                   {std::string("SB20261102001")});
    ASSERT_EQ(rating.size(), 1u);
    EXPECT_EQ(rating[0][0], "1");
    EXPECT_EQ(rating[0][1], "1");
}

}  // namespace
