/*
 * Walks the payment password flows from their entry points through step 1, where the new password
 * is typed, to step 2, where it is repeated and sent. The flow type given to step 1 decides which
 * path is posted, what the request holds and which screen comes back after success or refusal. The
 * tests build the stack of screens beneath step 1, answer from the fake wallet server and then
 * compare the top screen with that stack. They also cover mismatches, unreadable replies, short
 * stacks, the clearing of typed digits and the settings menu's choices. The user's flag, "0" or
 * "1", must be loaded before the screens that read it are pushed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/wallet/forgot/zod_oze_change_password_vc.h"
#include "app/wallet/forgot/zod_oze_forget_data_vc.h"
#include "app/wallet/forgot/zod_oze_forget_vc.h"
#include "app/wallet/home/zodoze_account_vc.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "app/wallet/password/zod_oze_set_password_step2_vc.h"
#include "app/wallet/password/zod_oze_set_password_validate.h"
#include "app/wallet/password/zod_oze_set_vc.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

// Setting and changing post to different paths; both are taken from the screen's own constants.
constexpr const char* kSet = ZodOze_setPasswordStep2VC::kSetPath;
constexpr const char* kChange = ZodOze_setPasswordStep2VC::kChangePath;
// Both are six digits long, so entering one completes the password view and moves the flow on
// without a button.
constexpr const char* kNew = "246802";
constexpr const char* kOld = "135790";

class WalletPasswordFlows : public WalletScreensTest {
protected:
    // The SMS screen asks for a code as soon as it opens, so that route is answered for all tests
    // here. The payment screen is replaced by a plain titled one that records the request it was
    // opened with.
    void SetUp() override {
        WalletScreensTest::SetUp();
        identity.route("POST", "/ca/user/verifyCode", FakeHttpReply::json(R"({"flag":"1"})"));
        ScreenOpeners::shared().walletPayValidate = [this](const Value& request) -> ScreenOpeners::Screen {
            payRequests.push_back(request);
            auto screen = std::make_shared<ui::ViewController>();
            screen->setTitle("ZodOze_payValidateVC");
            return screen;
        };
    }
    // The screens under step 1 of each flow, built as a user reaches them;
    // the step-1 screen is on top afterwards.
    std::vector<std::shared_ptr<ui::ViewController>> reachStep1(YPPasswordFlowType type, bool fromMenu) {
        // The positions in this list are what the flow table's indexes mean: 0 is the root, 1 the
        // account page, 2 the settings menu, and 3 the validate screen or the card list. Step 1
        // itself is left out.
        std::vector<std::shared_ptr<ui::ViewController>> under{root};
        auto pushed = [&](std::shared_ptr<ui::ViewController> screen) {
            push(screen);
            under.push_back(screen);
        };
        // This flow starts from a waiting payment, so nothing but the root lies beneath it. The
        // order data is set before the push, and the test later looks for it in the payment
        // request.
        if (type == YPPasswordFlowSetThenPay) {
            auto step1 = std::make_shared<ZodOze_setPasswordStep1VC>(type);
            step1->setDataDic(Value::object({{"merOrderId", "M1"}, {"txAmt", "12.80"}, {"discAmt", "0"}}));
            push(step1);
            return under;
        }
        auto account = std::make_shared<Zodoze_AccountVC>();
        pushed(account);
        // The account page's own button leads straight to step 1, so the list ends at index 1.
        if (type == YPPasswordFlowFirstSet && !fromMenu) {
            EXPECT_TRUE(driver.tap(account->YPActiveBtn()).ok());
            settleScreens();
            return under;
        }
        auto menu = std::make_shared<ZodOze_setVC>();
        pushed(menu);
        // The same first row serves two flows: it opens step 1 when the user's flag is "0" and the
        // validate screen when it is "1". The caller must have loaded the matching flag.
        switch (type) {
        case YPPasswordFlowFirstSet:
            EXPECT_TRUE(driver.selectRow(menu->tableView(), {0, 0}).ok());
            settleScreens();
            break;
        case YPPasswordFlowChange:
            EXPECT_TRUE(driver.selectRow(menu->tableView(), {0, 0}).ok());
            settleScreens();
            // The validate screen has to be recorded before the old password is entered, because a
            // complete entry pushes step 1 over it.
            under.push_back(top());
            enter(kOld);
            break;
        case YPPasswordFlowForgotByCard:
            // The two card screens are pushed directly, without filling in the form, since only
            // their places in the stack matter here.
            pushed(std::make_shared<ZodOze_ForgetVC>());
            pushed(std::make_shared<ZodOze_ForgetDataVC>());
            push(std::make_shared<ZodOze_setPasswordStep1VC>(type));
            break;
        case YPPasswordFlowForgotBySms:
            pushed(std::make_shared<ZodOze_ChangePasswordVC>());
            push(std::make_shared<ZodOze_setPasswordStep1VC>(type));
            break;
        default: break;
        }
        return under;
    }
    // Requests handed to the payment opener; the flow test empties this before each pass.
    std::vector<Value> payRequests;
};

TEST_F(WalletPasswordFlows, EachFlowSendsItsRequestAndGoesBackByItsType) {
    struct Flow {
        YPPasswordFlowType type;
        bool fromMenu;
        const char* flag;
        // Index among the screens under step 1 after success and after
        // the refusal's alert; -1 stays on step 2 (or, after success of
        // type 4, the payment screen over it).
        int afterSuccess;
        int afterRefusal;
    };
    // For the card flow the list beneath step 1 is root, account, menu, card list, card form.
    // Success goes back to index 2, the menu, and refusal to index 3, the card list.
    const Flow flows[] = {
        {YPPasswordFlowFirstSet, false, "0", 1, 1},  // to the account page
        {YPPasswordFlowFirstSet, true, "0", 2, 2},   // to the settings menu
        {YPPasswordFlowChange, true, "1", 2, 2},     // the menu, over the validate screen
        {YPPasswordFlowForgotByCard, true, "1", 2, 3},  // the menu; the card list
        {YPPasswordFlowForgotBySms, true, "1", 2, -1},
        {YPPasswordFlowSetThenPay, false, "0", -1, -1},
    };
    // Each of the six rows runs twice, accepted and refused, from a fresh stack and a freshly
    // loaded user, because an accepted pass leaves the flag at "1".
    for (const auto& flow : flows) {
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << flow.type << (flow.fromMenu ? " from the menu" : "")
                                            << (refused ? " refused" : " accepted"));
            navigation->setViewControllers({root});
            settleScreens();
            YPUserInfo::setNull();
            loadUser(flow.flag, Value::array({card("6222021001100011", "维萨银行", "1")}));
            payRequests.clear();
            const auto under = reachStep1(flow.type, flow.fromMenu);
            ASSERT_TRUE(topAs<ZodOze_setPasswordStep1VC>());
            ASSERT_EQ(topAs<ZodOze_setPasswordStep1VC>()->type(), flow.type);

            const char* path = flow.type == YPPasswordFlowChange ? kChange : kSet;
            if (refused)
                wallet.refuse(path, "原支付密码错误");
            else
                wallet.answerText(path, "支付密码设置成功");
            // The fake server keeps its requests from pass to pass and several flows share one
            // path, so the check is for one more than before rather than for a total.
            const auto sent = wallet.requests(path).size();
            enter(kNew);
            auto step2 = topAs<ZodOze_setPasswordStep2VC>();
            ASSERT_TRUE(step2);
            // Step 2 carries the first entry and compares the second one with it.
            EXPECT_EQ(step2->password(), kNew);
            enter(kNew);
            ASSERT_EQ(wallet.requests(path).size(), sent + 1);
            const auto request = wallet.requests(path).back();
            // A change sends the hashes of both passwords; the old one was typed on the validate
            // screen and came along through step 1. The other flows send one hash under a
            // different key.
            if (flow.type == YPPasswordFlowChange)
                EXPECT_EQ(request, Value::object({{"userToken", kToken},
                                                  {"newPassword", Helper::md5(kNew)},
                                                  {"oldPassword", Helper::md5(kOld)}}));
            else
                EXPECT_EQ(request, Value::object({{"userToken", kToken}, {"password", Helper::md5(kNew)}}));
            EXPECT_FALSE(ui::ProgressHUD::hudForView(step2->view()));

            int expected = flow.afterSuccess;
            if (refused) {
                ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
                // The server's text after a change; the set's own title after a set.
                EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(),
                          flow.type == YPPasswordFlowChange ? "原支付密码错误" : "原密码输入有误");
                // A refusal must leave the flag as loaded, since the menu chooses its screens by
                // it.
                EXPECT_EQ(YPUserInfo::sharedYPUser()->type(), std::optional<std::string>(flow.flag));
                ASSERT_TRUE(driver.pressAlertButton("确定").ok());
                settleScreens();
                expected = flow.afterRefusal;
            } else {
                // After success the flag is "1" even in the flows that began with "0", so the app
                // knows a password now exists.
                EXPECT_EQ(YPUserInfo::sharedYPUser()->type(), std::optional<std::string>("1"));
            }
            if (expected >= 0) {
                // Comparing pointers proves that the flow went back to the very screen that was
                // there before, not to a new one of the same class.
                EXPECT_EQ(top(), under.at(static_cast<std::size_t>(expected)));
            } else if (flow.type == YPPasswordFlowSetThenPay && !refused) {
                // The payment goes on over step 2, with the same request.
                ASSERT_EQ(payRequests.size(), 1u);
                EXPECT_EQ(payRequests[0]["merOrderId"].text(), "M1");
                const auto& stack = navigation->viewControllers();
                // The payment screen is on top, so step 2 must be second from the top.
                EXPECT_EQ(stack[stack.size() - 2], step2);
            } else {
                // What remains is a refusal in the SMS or the pay flow, where the user stays on
                // step 2.
                EXPECT_EQ(top(), step2);
            }
        }
    }
}

TEST_F(WalletPasswordFlows, AMismatchAlertsAndAMatchAfterRetypingSends) {
    loadUser("0");
    push(std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowFirstSet));
    enter(kNew);
    auto step2 = topAs<ZodOze_setPasswordStep2VC>();
    ASSERT_TRUE(step2);
    EXPECT_EQ(step2->getTitle(), "密码设置");
    EXPECT_EQ(step2->promptLabel()->text(), "确认密码");
    // The reply is ready before the wrong entry, so an early request would succeed and show up in
    // the empty-request check below.
    wallet.answerText(kSet, "支付密码设置成功");
    enter("246803");
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "密码输入不一致");
    // The keyboard goes away with the mismatch, which is why a tap on the password view is needed
    // before typing again.
    EXPECT_FALSE(step2->YPPasswordView()->YPPasswordTextF()->isFirstResponder());
    EXPECT_TRUE(wallet.requests(kSet).empty());
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    EXPECT_EQ(top(), step2);
    // The keyboard comes back with a tap; the first key replaces the hidden entry.
    ASSERT_TRUE(driver.tap(step2->YPPasswordView()).ok());
    enter(kNew);
    EXPECT_EQ(wallet.requests(kSet).size(), 1u);
    // Even the hash counts as secret and must stay out of the log.
    EXPECT_FALSE(log->contains(Helper::md5(kNew)));
}

TEST_F(WalletPasswordFlows, UnreadableAndMissingRepliesOnlyHideTheIndicator) {
    const FakeHttpReply replies[] = {
        FakeHttpReply::json(R"({"flag":"1","data":"0g"})"),  // flag 1, data that does not decipher
        FakeHttpReply::text(500, "<html>error</html>", "text/html"),
        FakeHttpReply::json(R"(["flag","1"])"),
        FakeHttpReply::drop(),
    };
    loadUser("0");
    push(std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowFirstSet));
    enter(kNew);
    auto step2 = topAs<ZodOze_setPasswordStep2VC>();
    // One step 2 screen takes all four replies in turn. It keeps the first password throughout, so
    // each matching entry sends again, and the total at the end is four.
    for (const auto& reply : replies) {
        wallet.reply(kSet, reply);
        // The entry needs the keyboard again after the previous send.
        ASSERT_TRUE(driver.tap(step2->YPPasswordView()).ok());
        enter(kNew);
        EXPECT_EQ(top(), step2);
        EXPECT_FALSE(ui::ProgressHUD::hudForView(step2->view()));
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        // The first reply does say flag 1, but without readable data it must not count as a
        // password having been set.
        EXPECT_EQ(YPUserInfo::sharedYPUser()->type(), std::optional<std::string>("0"));
    }
    EXPECT_EQ(wallet.requests(kSet).size(), 4u);
}

TEST_F(WalletPasswordFlows, StepOnesBackClosesAWaitingPaymentOnly) {
    const char* kClose = "/pay/closeOrderProcess";
    wallet.answerText(kClose, "ok");
    // Both types go back from step 1 in the same way, and the count after the loop covers both
    // passes. The single request, with order M9, therefore belongs to the payment flow.
    for (const auto type : {YPPasswordFlowSetThenPay, YPPasswordFlowFirstSet}) {
        auto step1 = std::make_shared<ZodOze_setPasswordStep1VC>(type);
        if (type == YPPasswordFlowSetThenPay)
            step1->setDataDic(Value::object({{"merOrderId", "M9"}, {"txAmt", "3.00"}, {"discAmt", "0.00"}}));
        push(step1);
        ASSERT_TRUE(driver.back().ok());
        settleScreens();
        EXPECT_EQ(top(), root);
    }
    ASSERT_EQ(wallet.requests(kClose).size(), 1u);
    EXPECT_EQ(wallet.requests(kClose)[0],
              Value::object({{"merOrderId", "M9"}, {"txAmt", "3.00"}, {"discAmt", "0.00"}}));
}

TEST_F(WalletPasswordFlows, GoingBackOnAShortStackStopsAtItsRoot) {
    loadUser("1");
    // The change flow's four screens back from a stack of three.
    auto step1 = std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowChange);
    // No validate screen ran here, so the old password is handed to step 1 directly.
    step1->setYPOldPassword(kOld);
    push(step1);
    wallet.answerText(kChange, "支付密码修改成功");
    enter(kNew);
    enter(kNew);
    // With root, step 1 and step 2 there are two screens to leave; going back four must end at the
    // root rather than run past it.
    EXPECT_EQ(top(), root);
    EXPECT_EQ(depth(), 1u);
}

TEST_F(WalletPasswordFlows, TheScreensDropWhatWasTypedAsTheyGo) {
    loadUser("1");
    auto validate = std::make_shared<ZodOze_setPasswordValidate>();
    push(validate);
    EXPECT_EQ(validate->getTitle(), "修改密码");
    EXPECT_EQ(validate->promptLabel()->text(), "输入旧密码");
    EXPECT_EQ(validate->promptLabel()->frame(), ui::Rect(0, 18, 320, 30));
    EXPECT_TRUE(validate->YPPasswordView()->YPPasswordTextF()->isFirstResponder());
    enter(kOld);
    auto step1 = topAs<ZodOze_setPasswordStep1VC>();
    ASSERT_TRUE(step1);
    EXPECT_EQ(step1->YPOldPassword(), kOld);
    EXPECT_EQ(step1->promptLabel()->text(), "输入新密码");
    // Validate is still on the stack beneath step 1, but its digits and filled boxes are already
    // gone.
    EXPECT_EQ(validate->YPPasswordView()->YPPasswordTextF()->text(), "");
    EXPECT_EQ(validate->YPPasswordView()->box(0)->image(), nullptr);
    // Two digits are too few to complete the entry, so step 1 stays on top and has something to
    // drop on the way back.
    ASSERT_TRUE(driver.type(step1->YPPasswordView()->YPPasswordTextF(), "24").ok());
    ASSERT_TRUE(driver.back().ok());
    settleScreens();
    // The test's own pointer keeps step 1 alive after it was popped, so its field can still be
    // read.
    EXPECT_EQ(step1->YPPasswordView()->YPPasswordTextF()->text(), "");
    EXPECT_FALSE(log->contains(kOld));
}

TEST_F(WalletPasswordFlows, TheSettingsMenuLeadsByFlagAndCards) {
    struct Case {
        const char* flag;
        bool cards;
        const char* row0;  // the screen the first row opens
        const char* row1;
    };
    // The flag decides the first row and the cards decide the second. The card in the second case
    // has status "0", so having any card is enough to open the card list.
    const Case cases[] = {
        {"0", false, "step1", "sms"},
        {"1", true, "validate", "cards"},
    };
    for (const auto& c : cases) {
        navigation->setViewControllers({root});
        YPUserInfo::setNull();
        loadUser(c.flag, c.cards ? Value::array({card("6228480010002222", "澄岚银行", "0")}) : Value::array());
        auto menu = std::make_shared<ZodOze_setVC>();
        push(menu);
        EXPECT_EQ(menu->getTitle(), "密码设置");
        EXPECT_EQ(menu->tableView()->frame(), ui::Rect(0, 0, 320, 100));
        for (int row = 0; row < 2; ++row) {
            ASSERT_TRUE(driver.selectRow(menu->tableView(), {0, row}).ok());
            settleScreens();
            const auto opened = top();
            const std::string expected = row == 0 ? c.row0 : c.row1;
            if (expected == "step1") {
                ASSERT_TRUE(std::dynamic_pointer_cast<ZodOze_setPasswordStep1VC>(opened));
                EXPECT_EQ(std::dynamic_pointer_cast<ZodOze_setPasswordStep1VC>(opened)->type(), YPPasswordFlowFirstSet);
            }
            if (expected == "validate") {
                EXPECT_TRUE(std::dynamic_pointer_cast<ZodOze_setPasswordValidate>(opened));
            }
            if (expected == "sms") {
                EXPECT_TRUE(std::dynamic_pointer_cast<ZodOze_ChangePasswordVC>(opened));
            }
            if (expected == "cards") {
                EXPECT_TRUE(std::dynamic_pointer_cast<ZodOze_ForgetVC>(opened));
            }
            // The second row must be chosen from the same menu, so the screen just opened is
            // popped first.
            navigation->popToViewController(menu, false);
            settleScreens();
        }
    }
}

}  // namespace
