/*
 * Checks how RuvoPayment starts a payment and how a quit link ends it. doPayment() creates a
 * cashier, keeps it as the static current one and pushes it on the presenter's navigation stack;
 * handleQuitLink() on that cashier then reports a message and a code through the result block and
 * closes the screen. The tests collect those reports in results, which shows both what was
 * reported and how often.
 */
#include "app/wallet/gateway/ruvo_payment.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/wallet/gateway/cashier_dsk_control.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/common/screen_fixture.h"

namespace {

using platform::Value;

class Presenter : public ui::ViewController {};

// Resets RuvoPayment on both sides of a test, because the current cashier is static and would
// otherwise pass from one test to the next.
class Gateway : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        RuvoPayment::reset();
        presenter = std::make_shared<Presenter>();
        navigation = std::make_shared<ui::NavigationController>(presenter);
        window->setRootViewController(navigation);
        driver.runLayout();
    }
    void TearDown() override {
        RuvoPayment::reset();
        ScreenFixture::TearDown();
    }

    struct Result {
        std::string message;
        int code;
    };
    // The block captures the fixture by a bare this, so it must not be called once the test object
    // is gone.
    RuvoPayment::ResultBlock recorder() {
        return [this](const std::string& message, int code) { results.push_back({message, code}); };
    }
    // Lets the push transition run to its end before returning, so the navigation stack can be
    // checked at once. The cashier comes from RuvoPayment, as doPayment() is used here without a
    // return value.
    std::shared_ptr<CashierDskControl> pay(const Value& order) {
        RuvoPayment::doPayment(presenter, "wx00112233445566ff", order, recorder());
        advance(ui::ViewController::kTransitionDuration);
        return RuvoPayment::currentCashier();
    }

    std::shared_ptr<Presenter> presenter;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<Result> results;
};

}  // namespace

TEST_F(Gateway, DoPaymentPushesANewCashierWithTheOrder) {
    const Value order = Value::object({{"rptUuid", "R1"}, {"reqJrnNo", "J2"}, {"acceptBizNo", "A3"},
                                       {"display", "挂号费"}, {"userInfos", Value::array()}});
    auto cashier = pay(order);
    ASSERT_TRUE(cashier);
    EXPECT_EQ(navigation->topViewController(), cashier);
    EXPECT_EQ(cashier->layoutResource(), "RararuvORU.bundle/CashierDskControl");
    EXPECT_EQ(cashier->paymentParam(), order);
    EXPECT_EQ(cashier->appURLScheme(), "wx00112233445566ff");
    EXPECT_EQ(cashier->acceptBizNo(), "A3");
    EXPECT_EQ(cashier->reqJrnNo(), "J2");
    // The title is taken from the order's display member. The second order below has none and gets
    // no title at all, while its missing reqJrnNo reads as an empty string.
    EXPECT_EQ(cashier->title(), "挂号费");
    EXPECT_EQ(cashier->payTye(), CashierDskControl::kChannelNone);
    EXPECT_EQ(cashier->paymentStatus(), 0);

    // One current cashier at a time.
    navigation->popToRootViewController(false);
    // Popping the first cashier did not end its payment; it is the next doPayment() that replaces
    // it as the current one.
    auto second = pay(Value::object({{"acceptBizNo", "B"}}));
    EXPECT_NE(second, cashier);
    EXPECT_EQ(RuvoPayment::currentCashier(), second);
    EXPECT_EQ(second->reqJrnNo(), "");
    EXPECT_EQ(second->title(), std::nullopt);

    // A presenter outside a stack gets nothing pushed.
    RuvoPayment::doPayment(std::make_shared<Presenter>(), "wx", order, recorder());
    // The current cashier is replaced even though nothing could be pushed, so being current does
    // not mean being on screen.
    EXPECT_NE(RuvoPayment::currentCashier(), second);
    EXPECT_EQ(navigation->topViewController(), second);
}

TEST_F(Gateway, QuitLinksEndThePaymentOnce) {
    struct Case {
        const char* link;
        bool quits;
        std::string message;
        int code;
    };
    // The link must match as a whole: one more parameter at the end or an address in front makes
    // it an ordinary link. A cancel is reported as a failure with code 6001, and "fail" is not a
    // quit link for this cashier.
    const std::vector<Case> cases = {
        {"ruvopay://h5quit?result=success", true, "支付成功", 1},
        {"ruvopay://h5quit?result=cancel", true, "支付失败", 6001},
        {"ruvopay://h5quit?result=fail", false, "", 0},
        {"ruvopay://h5quit?result=success&x=1", false, "", 0},
        {"https://pay.example/ruvopay://h5quit?result=success", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The recorder adds to one shared list, so it is emptied for each link; otherwise the
        // check for exactly one report would count earlier rounds.
        results.clear();
        auto cashier = pay(Value::object({{"rptUuid", "R"}}));
        // Hidden on purpose, to show that closing the cashier brings the bar back for the
        // presenter.
        navigation->setNavigationBarHidden(true, false);
        EXPECT_EQ(cashier->handleQuitLink(c.link), c.quits);
        advance(ui::ViewController::kTransitionDuration);
        if (c.quits) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].message, c.message);
            EXPECT_EQ(results[0].code, c.code);
            EXPECT_EQ(cashier->payTye(), CashierDskControl::kChannelQuitLink);
            EXPECT_EQ(cashier->paymentMessage(), c.message);
            EXPECT_EQ(cashier->paymentStatus(), c.code);
            EXPECT_EQ(navigation->topViewController(), presenter);
            EXPECT_FALSE(navigation->isNavigationBarHidden());
            // Closed, but still the current cashier.
            EXPECT_EQ(RuvoPayment::currentCashier(), cashier);
        } else {
            // A link that doesn't quit changes nothing: no report, no channel, and the cashier
            // stays on top. It is therefore popped by hand, so the next round starts from the
            // presenter.
            EXPECT_TRUE(results.empty());
            EXPECT_EQ(cashier->payTye(), CashierDskControl::kChannelNone);
            EXPECT_EQ(navigation->topViewController(), cashier);
            navigation->popToRootViewController(false);
        }
    }
}
