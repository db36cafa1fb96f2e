// The built program against a sandbox, as a resident applies online: log
// in, open "网上办事", start an application from a guide, add a picture from
// the album, view and delete it, add one again and submit; then "我的办事"
// lists the application as received and opens its materials with their
// review states.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

using SandboxApplicationsConsole = SandboxConsoleFixture;

// Each "screen" command in the script adds one dump, and screenAt counts them from 0: the empty
// form, the uploaded picture, the viewer, the form after deletion, the submitted notice, the list
// and the reopened application. A "screen" added in between shifts the indexes of all later
// checks.
TEST_F(SandboxApplicationsConsole, AResidentAddsPicturesSubmitsAndFindsTheApplication) {
    const std::string picture = home.file("photo.png");
    const std::string gridShot = home.file("materials.png");
    const std::string listShot = home.file("mine.png");
    // The album picture is an image from the application's own bundle. It has to be copied before
    // the program starts, since the script's "pick" names this path.
    std::filesystem::copy_file(platform::Bundle::main().resourcePath() + "/aaa@2x.png", picture);

    // The two numbers after "select c1" are section and item. At first 0 0 is the add cell of the
    // first material; after the upload the picture takes 0 0 and the add cell moves to 0 1, so the
    // same command then opens the viewer. The second picture goes to 1 0, the add cell of the
    // second material. The four "back" commands leave the guide's screens before the list is
    // opened.
    const auto output = runProgram(home,
                                   firstRunLogIn("10002", "vimbo-1002") +
                                   "wait 1\n"
                                   "open 网上办事\n"
                                   "wait 1\n"
                                   "tap 个人办事\n"
                                   "tap 生育收养\n"
                                   "wait 1\n"
                                   "tap 收养登记\n"
                                   "wait 1\n"
                                   "tap 开始申报\n"
                                   "wait 1\n"
                                   "alert 确定\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "select c1 0 0\n"
                                   "alert 从手机相册选择\n"
                                   "pick " + picture + "\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "shot " + gridShot + "\n"
                                   "select c1 0 0\n"
                                   "screen\n"
                                   "tap 删除\n"
                                   "alert 删除\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "select c1 1 0\n"
                                   "alert 从手机相册选择\n"
                                   "pick " + picture + "\n"
                                   "wait 2\n"
                                   "tap 提交\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "alert 返回首页\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "open 我的办事\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "shot " + listShot + "\n"
                                   "select t1 0 0\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 180});
    // Stops here if the run gave no output, since every later check reads it.
    ASSERT_TRUE(output);
    const std::string& out = *output;

    // "申报" with the matter's three materials, each with only its add cell.
    const std::string materials = screenAt(out, 0);
    // The checks print the whole output on failure, because a dump that is missing or wrong
    // usually has its cause in an earlier command.
    EXPECT_TRUE(contains(materials, "(ApplyDetailCVC)")) << out;
    for (const char* text : {"\"申报\"", "\"申请人身份证\"", "\"收养登记申请表\"", "\"户口簿或营业执照\"", "\"提交\""})
        EXPECT_TRUE(contains(materials, text)) << text << "\n---\n" << out;
    // Cells are printed as section.item. With just the add cell, the first section has 0.0 and no
    // 0.1; the upload makes 0.1 appear, and the deletion makes it vanish again.
    EXPECT_FALSE(contains(materials, "0.1")) << out;
    // The uploaded picture before the add cell; the viewer over it.
    EXPECT_TRUE(contains(screenAt(out, 1), "0.1")) << out;
    // The delete button tells the viewer from the form, whose dump before it was checked for the
    // cell instead.
    EXPECT_TRUE(contains(screenAt(out, 2), "\"删除\"")) << out;
    // Deleted: only the add cell again.
    EXPECT_FALSE(contains(screenAt(out, 3), "0.1")) << out;
    // Submitted.
    const std::string submitted = screenAt(out, 4);
    EXPECT_TRUE(contains(submitted, "\"申报上传成功,可以在[我的查询]中查看您的申报哦~\"")) << out;
    EXPECT_TRUE(contains(submitted, "\"返回首页\"")) << out;
    // "我的办事": the application first, received.
    const std::string mine = screenAt(out, 5);
    EXPECT_TRUE(contains(mine, "(MyApplyVC)")) << out;
    // Position and title are matched together, so the application must be in the first row and not
    // merely somewhere in the list.
    EXPECT_TRUE(contains(mine, "0.0 \"收养登记\"")) << out;
    EXPECT_TRUE(contains(mine, "\"已接收\"")) << out;
    // Its materials, the picture with its review state.
    const std::string reopened = screenAt(out, 6);
    EXPECT_TRUE(contains(reopened, "(ApplyDetailCVC)")) << out;
    // A picture just uploaded has no review yet, so it must show as not reviewed.
    EXPECT_TRUE(contains(reopened, "\"未审核\"")) << out;
    EXPECT_TRUE(contains(out, "Vimbo: stopped\n")) << out;

    // Reads the sandbox's database once the program has ended, to show that the server stored what
    // the screens displayed. The second subquery returns a single material id, which says enough
    // because the count beside it must be 1.
    const auto stored = sqliteRows(
        server.dataDir() + "/sandbox.db",
        "SELECT a.state, (SELECT COUNT(*) FROM hall_material_pictures p WHERE p.application_guid = a.guid), "
        "(SELECT p.material_guid FROM hall_material_pictures p WHERE p.application_guid = a.guid) "
        "FROM hall_applications a JOIN residents r ON r.id = a.resident_id WHERE r.account = ? AND a.matter_guid = ?",
        {std::string("10002"), std::string("M003")});
    // Exactly one row: deleting and adding pictures must not have started a second application for
    // matter M003.
    ASSERT_EQ(stored.size(), 1u) << out;
    EXPECT_EQ(stored[0][0], "2");
    // The first picture was really removed on the server, not just hidden on the form; only the
    // one added later is left.
    EXPECT_EQ(stored[0][1], "1");
    // The remaining picture belongs to the second material, which matches the "select c1 1 0" in
    // the script.
    EXPECT_EQ(stored[0][2], "M003-C2");
    // file_size throws when the file does not exist, so a screenshot that was never written fails
    // the test as an empty one does.
    EXPECT_GT(std::filesystem::file_size(gridShot), 0u);
    EXPECT_GT(std::filesystem::file_size(listShot), 0u);
}

}  // namespace
