/*
 * Checks the shared table of screen factories. ScreenOpeners::make calls a factory with the
 * caller's values, and logs the screen's name and gives null when the factory is empty or yields
 * nothing. The tests cover factories they install themselves, those the table holds after a reset,
 * and the console's open command, which finds an entry by title and pushes its screen on the
 * window's navigation controller. The table is shared, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include "app/common/web_modles_vc.h"
#include "app/shell/kq_city_selection_view_controller.h"
#include "app/shell/open_console_command.h"
#include "app/shell/screen_openers.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/console/console.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/shell/shell_fixture.h"

namespace {

class ScreenOpenersTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ScreenOpeners::resetShared();
        // Fixes the base address, so that module addresses can be compared as whole strings.
        platform::Settings::shared().setOverride("webServerBase", "http://web.test");
    }
    void TearDown() override {
        // Drops the factories a test installed. One of them captures a local of its test body by
        // reference, so it must not be called after that body has returned.
        ScreenOpeners::resetShared();
        ShellTest::TearDown();
    }
};

TEST_F(ScreenOpenersTest, AnEmptyFactoryLogsTheScreenAndGivesNothing) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    auto& openers = ScreenOpeners::shared();

    // Emptied by hand, so the result doesn't depend on what a fresh table holds for this entry.
    openers.walletPayCode = nullptr;
    EXPECT_FALSE(ScreenOpeners::make(openers.walletPayCode, "ZodOze_QRCodeVC"));
    EXPECT_TRUE(sink->contains("ZodOze_QRCodeVC is not built yet"));

    // An installed factory is called with the opener's values.
    int typeSeen = -1;
    openers.walletHome = [&](const std::string&, int type) -> ScreenOpeners::Screen {
        typeSeen = type;
        return std::make_shared<ui::ViewController>();
    };
    EXPECT_TRUE(ScreenOpeners::make(openers.walletHome, "ZodOze_mainVC", std::string("云支付"), 2));
    EXPECT_EQ(typeSeen, 2);
    // A factory that gives nothing counts as not built.
    sink->clear();
    // This factory exists but returns a null screen, so make has to check the result as well as
    // the factory.
    openers.market = [] { return ScreenOpeners::Screen(); };
    EXPECT_FALSE(ScreenOpeners::make(openers.market, "KQ_GoToMarketViewController"));
    EXPECT_TRUE(sink->contains("KQ_GoToMarketViewController is not built yet"));
}

TEST_F(ScreenOpenersTest, TheShellInstallsTheWebContainerAndTheRegionChooser) {
    auto& openers = ScreenOpeners::shared();
    // The test installs nothing: both factories must already be there after the reset in SetUp.
    auto web = std::dynamic_pointer_cast<WebModlesVC>(ScreenOpeners::make(
        openers.webModule, "WebModlesVC",
        ScreenOpeners::WebModule{"http://web.test/x", "标题", ScreenOpeners::WebModule::Mode::QNM}));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), "http://web.test/x");
    EXPECT_EQ(web->firstTitle(), "标题");
    EXPECT_TRUE(web->isQNM());
    // The mode sets exactly one of the four flags.
    EXPECT_FALSE(web->isTCG() || web->isBike() || web->isGJJ());
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_CitySelectionViewController>(
        ScreenOpeners::make(openers.citySelection, "KQ_CitySelectionViewController")));
}

TEST_F(ScreenOpenersTest, ConsoleOpensAnEntryByItsTitle) {
    // The stored region ends up as regionId in the address the module opens with.
    platform::UserDefaults::standard().setString("pos", "380702");
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(navigation);
    runUntilIdle();
    std::string output;
    // Collects what the console prints, so that a failed command explains itself in the test's
    // message.
    ui::Console console([&output](const std::string& text) { output += text; });
    registerOpenConsoleCommand(console);

    console.execute("open 同城购");
    ASSERT_FALSE(console.lastCommandFailed()) << output;
    auto web = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), "http://web.test/web/tongcg/index.html?regionId=380702");
    EXPECT_TRUE(web->isTCG());

    // A title whose screen is not built yet fails and pushes nothing.
    const auto depth = navigation->viewControllers().size();
    // The depth here is 2, the root and the web page opened above. The first title has an entry
    // without a screen, the second has no entry, and both must fail without changing the stack.
    console.execute("open 赶集");
    EXPECT_TRUE(console.lastCommandFailed());
    console.execute("open 无此页");
    EXPECT_TRUE(console.lastCommandFailed());
    EXPECT_EQ(navigation->viewControllers().size(), depth);
}

}  // namespace
