// The built program against a sandbox, as a resident with applicant data
// uses online affairs: log in, open "网上办事" (the console's `open` in place
// of the hall's head button, which hall_and_pictures_console_test taps), pick a
// personal theme and a matter, read its guide and start an application;
// then the department directory, a department's page, its evaluation page,
// and the public phones, dialling one.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

using SandboxOnlineAffairs = SandboxConsoleFixture;

TEST_F(SandboxOnlineAffairs, AResidentReadsAGuideAppliesAndDialsAPublicPhone) {
    const std::string shot = home.file("guide.png");

    const auto output = runProgram(home,
                                   firstRunLogIn("10002", "vimbo-1002") +
                                   "wait 1\n"
                                   "open 网上办事\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "tap 个人办事\n"
                                   "tap 生育收养\n"
                                   "wait 2\n"
                                   "tap 收养登记\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "shot " + shot + "\n"
                                   "scroll t1 0 400\n"
                                   "screen\n"
                                   "tap 开始申报\n"
                                   "wait 2\n"
                                   "alert 确定\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "open 政务查询\n"
                                   "wait 2\n"
                                   "tap 民政局\n"
                                   "wait 2\n"
                                   "tap zwcx_vm\n"
                                   "tap 部门简介\n"
                                   "screen\n"
                                   "tap 评价\n"
                                   "wait 2\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap 常用电话\n"
                                   "wait 2\n"
                                   "tap 便民热线\n"
                                   "wait 1\n"
                                   "tap 拨打市长热线\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 120});
    ASSERT_TRUE(output);
    const std::string& out = *output;

    // Online affairs opens on the region's departments.
    const std::string affairs = screenAt(out, 0);
    EXPECT_TRUE(contains(affairs, "(BanShiMainVC)")) << out;
    EXPECT_TRUE(contains(affairs, "\"公安分局\"")) << out;
    // The guide: its four sections and the step table.
    const std::string guide = screenAt(out, 1);
    EXPECT_TRUE(contains(guide, "(GuideDetailVC)")) << out;
    for (const char* text : {"\"事项概述\"", "\"办理流程\"", "\"办理条件\"", "\"环节名称\"", "\"受理\"", "\"收养登记\"",
                             "\"联系电话\" \"0551-6200111、0551-62009003\"", "\"开始申报\""})
        EXPECT_TRUE(contains(guide, text)) << text << "\n---\n" << out;
    // Scrolled down: the materials, one with its templates to fetch on a computer.
    const std::string materials = screenAt(out, 2);
    for (const char* text : {"\"需要提交的材料\"", "\"申请人身份证\"", "\"收养登记申请表 (相关资料需要pc端下载)\""})
        EXPECT_TRUE(contains(materials, text)) << text << "\n---\n" << out;
    // The confirmed application is stored and its material list opens.
    EXPECT_TRUE(contains(screenAt(out, 3), "(ApplyDetailCVC)")) << out;
    const auto applications = sqliteRows(
        server.dataDir() + "/sandbox.db",
        "SELECT a.state FROM hall_applications a JOIN residents r ON r.id = a.resident_id WHERE r.account = ? AND "
        "a.matter_guid = ?",
        {std::string("10002"), std::string("M003")});
    ASSERT_EQ(applications.size(), 1u) << out;
    EXPECT_EQ(applications[0][0], "0");
    // The department page's introduction, then its evaluation page.
    const std::string introduction = screenAt(out, 4);
    EXPECT_TRUE(contains(introduction, "(DepartmentDetailVC)")) << out;
    EXPECT_TRUE(contains(introduction, "\"部门联系地址：维萨市澄岚区北门路 8 号\"")) << out;
    EXPECT_TRUE(contains(screenAt(out, 5), "(WebModlesVC)")) << out;
    // The first hotline, dialled as sent.
    EXPECT_TRUE(contains(out, "opened URL telprompt:0551-12345")) << out;
    EXPECT_TRUE(contains(out, "Vimbo: stopped\n")) << out;
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

}  // namespace
