/*
 * Walks through adding a bank card from the card list: step one takes the card and phone numbers
 * and looks the card up, and step two takes the holder's name and identity number and binds it.
 * SetUp leaves each test on step one, and toStep2 fills that in and moves on. The requests
 * recorded by the fake server show what was sent, or that a failed check sent nothing. A
 * successful binding returns to the list, which shows the account as newly fetched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wallet/cards/yp_card_add_step1.h"
#include "app/wallet/cards/yp_card_add_step2_vc.h"
#include "app/wallet/cards/yp_card_property_cell.h"
#include "app/wallet/cards/zod_oze_card_list_vc.h"
#include "platform/device/keyboard_manager.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

constexpr const char* kCardBin = "/pay/queryCardBinProcess";
constexpr const char* kBinding = "/pay/bankCardHandleProcess";
constexpr const char* kCardNumber = "6228480010003333";
constexpr const char* kPhone = "13800000002";
constexpr const char* kIdNumber = "110101199001010022";

class WalletCardAdding : public WalletScreensTest {
protected:
    // The user is loaded before the list is built. With no cards bound, the list's row 0 is the
    // one that starts the adding, so selecting it brings up step one.
    void SetUp() override {
        WalletScreensTest::SetUp();
        loadUser("1");
        list = std::make_shared<ZodOze_CardListVC>();
        push(list);
        ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 0}).ok());
        settleScreens();
        step1 = topAs<YPCardAddStep1>();
        ASSERT_TRUE(step1);
    }
    void typeInto(const std::shared_ptr<YPCardPropertyCell>& cell, const std::string& text) {
        // Typing adds to what a field holds, so it is cleared first, and an empty text simply
        // leaves it empty. A failed ASSERT leaves only this helper, and the calling test carries
        // on.
        ASSERT_TRUE(driver.clearText(cell->YPContentL).ok());
        if (!text.empty()) {
            ASSERT_TRUE(driver.type(cell->YPContentL, text).ok());
        }
    }
    // The alert's title after a tap, and the alert gone; "" for none.
    std::string alertAfter(const std::shared_ptr<ui::Button>& button) {
        // EXPECT is used because ASSERT can return only from a void function, and this one returns
        // the title.
        EXPECT_TRUE(driver.tap(button).ok());
        settle();
        const auto alerts = ui::AlertView::visibleAlerts();
        if (alerts.empty()) return "";
        const std::string title = alerts[0]->title().value_or("");
        EXPECT_TRUE(driver.pressAlertButton("确定").ok());
        return title;
    }
    void answerCardBin(Value answer) { wallet.answer(kCardBin, std::move(answer)); }
    // Takes the number of lookups before the tap and waits for one more, so it also works after a
    // test has already sent some. The result is null if step two did not come up, which callers
    // must check.
    std::shared_ptr<YPCardAddStep2VC> toStep2(const Value& cardBin) {
        answerCardBin(cardBin);
        typeInto(step1->cardCell(), kCardNumber);
        typeInto(step1->phoneCell(), kPhone);
        const auto before = wallet.requests(kCardBin).size();
        EXPECT_TRUE(driver.tap(step1->nextButton()).ok());
        waitForRequests(kCardBin, before + 1);
        settleScreens();
        return topAs<YPCardAddStep2VC>();
    }
    static Value qinghe() {
        return Value::object({{"bankName", "青禾银行"}, {"cardType", "0"}, {"bankLogo", ""}});
    }

    // The fixture shares ownership of both screens, so tests can still compare them with the top
    // screen after others have been pushed or popped.
    std::shared_ptr<ZodOze_CardListVC> list;
    std::shared_ptr<YPCardAddStep1> step1;
};

TEST_F(WalletCardAdding, StepOneChecksInOrderBeforeAnythingIsSent) {
    EXPECT_EQ(step1->getTitle(), "添加银行卡");
    EXPECT_EQ(step1->cardCell()->YPContentL->keyboardType(), ui::KeyboardType::ASCIICapable);
    EXPECT_EQ(step1->tableView()->frame(), ui::Rect(0, 20, 320, 120));
    // The button is centred, (320 - 140) / 2 = 90, and sits 40 points below the table, which ends
    // at 20 + 120 = 140.
    EXPECT_EQ(step1->nextButton()->frame(), ui::Rect(90, 180, 140, 40));
    EXPECT_EQ(step1->agreementButton()->currentAttributedTitle()->string(), "同意《Vimbo快捷支付服务协议》");
    const struct {
        const char* card;
        const char* phone;
        const char* alert;  // "" passes
    } cases[] = {
        {"", "13800000002", "请输入银行卡号"},
        {"622848001000333", "13800000002", "银行卡位数错误"},      // 15
        {"62284800100033339999", "13800000002", "银行卡位数错误"},  // 20
        {"6228480010003333", "", "请输入手机号"},
        {"6228480010003333", "12345678901", "请输入正确的手机号"},   // 11 digits, no mobile pattern
        {"6228480010003333", "1380000000", "请输入正确的手机号"},
        {"abcdefghijklmnop", "13800000002", ""},                    // 16 of anything
        {"6228480010003333", "13800000002", ""},                    // 16
        {"6228480010003333999", "13800000002", ""},                 // 19
    };
    // A refused lookup stays on step one, so the passing rows can run on the same screen as the
    // failing ones.
    wallet.refuse(kCardBin, "暂不支持该银行卡");
    // Holds the lookups expected so far. A row that fails its check must leave the server's total
    // at this value, and a row that passes raises it by one.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        typeInto(step1->cardCell(), c.card);
        typeInto(step1->phoneCell(), c.phone);
        if (*c.alert) {
            EXPECT_EQ(alertAfter(step1->nextButton()), c.alert) << c.card << " " << c.phone;
            EXPECT_EQ(wallet.requests(kCardBin).size(), sent) << c.card;
        } else {
            // Passed: the server's refusal is the alert.
            ASSERT_TRUE(driver.tap(step1->nextButton()).ok());
            waitForRequests(kCardBin, ++sent);
            ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << c.card;
            EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "暂不支持该银行卡");
            ASSERT_TRUE(driver.pressAlertButton("确定").ok());
            // The whole object is compared, so an extra or missing field fails too. Letters typed
            // as a card number must arrive unchanged.
            EXPECT_EQ(wallet.requests(kCardBin).back(),
                      Value::object({{"userToken", kToken}, {"bankCardNo", c.card}, {"userPhone", c.phone}}));
        }
    }
    // The card number was typed and sent several times above, but must never reach the log in
    // plain form.
    EXPECT_FALSE(log->contains("6228480010003333"));
}

TEST_F(WalletCardAdding, TheCardNumberStopsAtTwentyButDeletes) {
    const auto field = step1->cardCell()->YPContentL;
    // The result is not asserted, because type reports a failure when the field refuses a key, as
    // the single 3 below shows.
    driver.type(field, "1234567890123456789012");  // the last two keys are refused
    EXPECT_EQ(field->text(), "12345678901234567890");
    EXPECT_FALSE(driver.type(field, "3").ok());
    EXPECT_EQ(field->text(), "12345678901234567890");
    // A limit that refused every edit at 20 characters would lock the field, so deletion is tried
    // while it is full: 20 - 2 = 18 remain.
    ASSERT_TRUE(driver.deleteBackward(field, 2).ok());
    EXPECT_EQ(field->text(), "123456789012345678");
    // The phone has no limit.
    ASSERT_TRUE(driver.type(step1->phoneCell()->YPContentL, "1234567890123456789012345").ok());
    EXPECT_EQ(step1->phoneCell()->YPContentL->text(), "1234567890123456789012345");
}

TEST_F(WalletCardAdding, BadCardBinRepliesShowTheirMessageOrNothing) {
    typeInto(step1->cardCell(), kCardNumber);
    typeInto(step1->phoneCell(), kPhone);
    // None of these replies carries a message for the user: a lost connection, data that does not
    // open, a sealed array where an object is needed, and a server error page. Each must end the
    // wait and stay on step one.
    const std::vector<FakeHttpReply> silent = {
        FakeHttpReply::drop(), FakeHttpReply::json(R"({"flag":"1","data":"zz"})"),
        FakeHttpReply::json(FakeWalletServer::sealed("[1,2]")), FakeHttpReply::text(500, "<html>oops</html>")};
    std::size_t sent = 0;
    for (const auto& reply : silent) {
        wallet.reply(kCardBin, reply);
        ASSERT_TRUE(driver.tap(step1->nextButton()).ok());
        // Checked before waiting for the request, while the reply is still outstanding; the
        // indicator must be gone once the screens settle.
        EXPECT_TRUE(ui::ProgressHUD::hudForView(step1->view()));
        waitForRequests(kCardBin, ++sent);
        settleScreens();
        EXPECT_FALSE(ui::ProgressHUD::hudForView(step1->view()));
        EXPECT_EQ(top(), step1) << sent;
    }
    // Wrong types and missing fields still make a record: step 2 with what there is.
    auto step2 = toStep2(Value::object({{"bankName", 12}, {"cardType", Value::array()}}));
    ASSERT_TRUE(step2);
    // The number 12 is turned into text, while an array cannot serve as a card type and leaves
    // that field unset.
    EXPECT_EQ(step2->YPCard().bankName(), "12");
    EXPECT_FALSE(step2->YPCard().cardType);
}

TEST_F(WalletCardAdding, StepTwoChecksTheHolderAndBindsWithStepOnesNumbers) {
    auto step2 = toStep2(qinghe());
    ASSERT_TRUE(step2);
    // The lookup's answer holds only bank details, so the card and phone numbers in this record
    // must have been carried over from step one.
    EXPECT_EQ(step2->YPCard().cardNo, kCardNumber);
    EXPECT_EQ(step2->YPCard().mobileNo, kPhone);
    EXPECT_EQ(step2->cardCell()->YPBankL->text(), "青禾银行");
    // The first and last four of the 16 digits stay readable, and the eight between them become
    // asterisks.
    EXPECT_EQ(step2->cardCell()->YPCardHideL->text(), "6228********3333");
    EXPECT_EQ(step2->phoneCell()->YPContentL->text(), kPhone);
    EXPECT_FALSE(step2->phoneCell()->YPContentL->isEnabled());
    EXPECT_TRUE(platform::KeyboardManager::shared().isEnabled());

    // Names are measured in characters, not bytes: 林 is three bytes in UTF-8 yet too short, and
    // seven characters are too long while six pass below. An identity number fails with 16 digits,
    // or with 18 characters ending in A.
    const struct {
        const char* name;
        const char* id;
        const char* alert;
    } cases[] = {
        {"", kIdNumber, "请输入姓名"},
        {"林", kIdNumber, "姓名有点短，暂不支持"},
        {"欧阳明月星辰海", kIdNumber, "姓名有点长，暂不支持"},  // 7
        {"周远", "", "请输入身份证号"},
        {"周远", "11010119900101002A", "请输入正确的身份证号"},
        {"周远", "1101011990010100", "请输入正确的身份证号"},
    };
    for (const auto& c : cases) {
        typeInto(step2->ownerCell(), c.name);
        typeInto(step2->certCell(), c.id);
        EXPECT_EQ(alertAfter(step2->submitButton()), c.alert) << c.name << " " << c.id;
    }
    EXPECT_TRUE(wallet.requests(kBinding).empty());

    // Names of two and six, identity numbers ending X or x, 15 digits: sent.
    wallet.refuse(kBinding, "持卡人信息不符");
    const std::pair<const char*, const char*> passing[] = {
        {"周远", "11010119900101002X"}, {"欧阳明月星辰", "11010119900101002x"}, {"周远", "110101900101002"}};
    for (const auto& [name, id] : passing) {
        typeInto(step2->ownerCell(), name);
        typeInto(step2->certCell(), id);
        EXPECT_EQ(alertAfter(step2->submitButton()), "持卡人信息不符") << name;
        // The identity number goes out as typed, with a small x left small, and the card type is
        // the one the lookup returned.
        EXPECT_EQ(wallet.requests(kBinding).back(), Value::object({{"userToken", kToken},
                                                                   {"bankCardNo", kCardNumber},
                                                                   {"mobileNo", kPhone},
                                                                   {"cardType", "0"},
                                                                   {"custName", name},
                                                                   {"certNo", id},
                                                                   {"bankName", "青禾银行"},
                                                                   {"handleType", "0"}}));
    }
    EXPECT_EQ(top(), step2);
    // This 17-digit prefix is common to every 18-character number typed in this test, so one
    // search covers them all.
    EXPECT_FALSE(log->contains("11010119900101002"));
}

TEST_F(WalletCardAdding, ABoundCardGoesBackTwoScreensOnceAndMarksTheUserStale) {
    auto step2 = toStep2(Value::object({{"bankName", "青禾银行"}}));  // no card type
    ASSERT_TRUE(step2);
    // The account answer is set before the binding is sent, because the list asks for it as soon
    // as the flow has gone back.
    wallet.answer(kAccountInfo, Value::object({{"openAccFlag", "0"},
                                               {"type", "1"},
                                               {"userInfos", Value::array({card(kCardNumber, "青禾银行", "0")})}}));
    typeInto(step2->ownerCell(), "周远");
    typeInto(step2->certCell(), kIdNumber);
    // A second submission while the first is out (the indicator takes
    // taps, so it comes straight): the flow goes back once.
    auto slow = FakeHttpReply::json(FakeWalletServer::sealed(R"({"authFlag":"0"})"));
    // The delay keeps the first submission unanswered long enough for the second to go out.
    slow.delay = 0.2;
    wallet.reply(kBinding, slow);
    ASSERT_TRUE(driver.tap(step2->submitButton()).ok());
    step2->submit();
    waitForRequests(kBinding, 2);
    runUntil([&] { return wallet.requests(kAccountInfo).size() >= 2; }, 10.0);
    settleScreens();
    // A card type missing from the lookup is still sent as a field, not left out of the request.
    EXPECT_EQ(wallet.requests(kBinding).at(0)["cardType"], Value(""));
    // Depth 2 is the root plus the list. Had both replies gone back two screens, the list itself
    // would have been popped.
    EXPECT_EQ(top(), list);
    EXPECT_EQ(depth(), 2u);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_FALSE(platform::KeyboardManager::shared().isEnabled());
    // One row is the new card and the other is the row for adding another.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->dataArray().at(0).authText(), "未认证");
}

TEST_F(WalletCardAdding, BackFromStepTwoKeepsStepOnesFields) {
    auto step2 = toStep2(qinghe());
    ASSERT_TRUE(step2);
    ASSERT_TRUE(driver.back().ok());
    settleScreens();
    // This must be the same step-one object and not a rebuilt screen, which is how the typed
    // numbers survive.
    EXPECT_EQ(top(), step1);
    EXPECT_EQ(step1->cardCell()->YPContentL->text(), kCardNumber);
    EXPECT_EQ(step1->phoneCell()->YPContentL->text(), kPhone);
}

}  // namespace
