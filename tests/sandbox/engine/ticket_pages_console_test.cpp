// The built program against a sandbox with pages in the browser engine: the
// traffic module's train ticket page, a search for two places answering the
// sandbox's sample rows.
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxTicketPagesConsole = SandboxConsoleFixture;

TEST_F(SandboxTicketPagesConsole, ATicketPageSearchesTwoPlaces) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");
    consoleStep(program, {"open 火车", "wait 2", "screen"}, "火车票查询");
    consoleStep(program, {"web type 出发地 杭州", "web type 目的地 宁波", "web tap 查询", "wait 2", "web eval document.body.innerText"},
                "G7502");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);
}

}  // namespace
