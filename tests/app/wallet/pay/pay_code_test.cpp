/*
 * Exercises the pay code screen: which payment source it asks a code for, when it asks again, and
 * what it draws. Showing the screen, choosing a source, refreshing by hand and the end of the
 * countdown each send one request to the same path. The fixture therefore keeps a running count of
 * expected requests, and each test raises it before waiting. A count that stays put while
 * simulated time passes shows that no timer is running. The drawn bar code and symbol are decoded
 * again and compared with the code text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/code128_generator.h"
#include "app/common/qr_code_generator.h"
#include "app/wallet/pay/zod_oze_qr_code_vc.h"
#include "app/wallet/wallet_services.h"
#include "platform/camera/qr_code.h"
#include "platform/ui/picker_view.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

constexpr const char* kRandom = ZodOze_QRCodeVC::kCodePath;

class WalletPayCode : public WalletScreensTest {
protected:
    void SetUp() override {
        WalletScreensTest::SetUp();
        WalletServices::installScreens(ScreenOpeners::shared());
        // A standing reply for later requests too, so every successful refresh in these tests
        // shows the same code.
        wallet.answer(kRandom, Value::object({{"payCode", "286011223344556677"}, {"time", "60"}}));
    }
    static Value twoCards() {
        return Value::array({card("6222020200110011", "维萨银行", "1"), card("6217000010002222", "云城银行", "1")});
    }
    // Showing the screen asks for a code by itself, hence the wait for one request more than
    // before.
    std::shared_ptr<ZodOze_QRCodeVC> open() {
        auto screen = std::dynamic_pointer_cast<ZodOze_QRCodeVC>(
            ScreenOpeners::make(ScreenOpeners::shared().walletPayCode, "ZodOze_QRCodeVC"));
        push(screen);
        waitForRequests(kRandom, asked + 1);
        asked = codes();
        return screen;
    }
    // The count covers the whole test, not one screen, which is why checks compare it with asked.
    std::size_t codes() const { return wallet.requests(kRandom).size(); }
    Value lastRequest() const { return wallet.requests(kRandom).back(); }
    // Chooses a row of the source picker and waits for the code it asks.
    void choose(ZodOze_QRCodeVC& screen, int row) {
        ASSERT_TRUE(driver.tap(screen.changeButton()).ok());
        advance(0.3);
        ASSERT_TRUE(screen.picker());
        ASSERT_TRUE(driver.pick(screen.picker()->sheet()->pickerV(), row).ok());
        ASSERT_TRUE(driver.tapBarButton("Done").ok());
        // Raises the expected count first, then waits for it. Calling this for a choice that sends
        // nothing would make the wait fail.
        waitForRequests(kRandom, ++asked);
        advance(0.3);
    }
    std::size_t asked = 0;
};

TEST_F(WalletPayCode, TheSourcesAndTheirCodes) {
    // A card's number is its position counted from one, padded to two digits: 1 gives "01" and 12
    // stays "12".
    EXPECT_EQ(ZodOze_QRCodeVC::cardCode(1), "01");
    EXPECT_EQ(ZodOze_QRCodeVC::cardCode(9), "09");
    EXPECT_EQ(ZodOze_QRCodeVC::cardCode(10), "10");
    EXPECT_EQ(ZodOze_QRCodeVC::cardCode(12), "12");

    loadUser("1", twoCards());
    auto screen = open();
    // The first card to begin with.
    EXPECT_EQ(lastRequest()["cardNum"].stringValue(), "01");
    EXPECT_EQ(lastRequest()["cardNo"].stringValue(), "6222020200110011");
    EXPECT_EQ(lastRequest()["userToken"].stringValue(), kToken);
    EXPECT_EQ(screen->YPSelectedLabel()->text(), "维萨银行(0011)");

    ASSERT_TRUE(driver.tap(screen->changeButton()).ok());
    advance(0.3);
    ASSERT_TRUE(screen->picker());
    EXPECT_TRUE(driver.findByText("选择优先支付方式"));
    // The cards come first in account order, each with its last four digits, followed by the
    // balance and a new card.
    EXPECT_EQ(screen->picker()->sheet()->dataArray(),
              (std::vector<std::string>{"维萨银行(0011)", "云城银行(2222)", "余额支付(1286.50)", "新卡支付"}));
    ASSERT_TRUE(driver.tapBarButton("Cancel").ok());
    advance(0.3);
    // Cancelling keeps the source and asks for no new code.
    EXPECT_EQ(codes(), asked);

    // The balance is "00" and a new card "99", outside the positions used for cards. The last row
    // goes back to the first card, to show that its number and name return after sources that have
    // none.
    const struct {
        int row;
        const char* cardNum;
        const char* cardNo;
        const char* cardName;
        const char* label;
    } rows[] = {{1, "02", "6217000010002222", "云城银行", "云城银行(2222)"},
                {2, "00", nullptr, nullptr, "余额支付(1286.50)"},
                {3, "99", nullptr, nullptr, "新卡支付"},
                {0, "01", "6222020200110011", "维萨银行", "维萨银行(0011)"}};
    for (const auto& row : rows) {
        choose(*screen, row.row);
        const auto request = lastRequest();
        EXPECT_EQ(request["cardNum"].stringValue(), row.cardNum) << row.row;
        // For sources without a card the key is left out altogether, not sent empty.
        EXPECT_EQ(request["cardNo"].isAbsent(), row.cardNo == nullptr) << row.row;
        if (row.cardNo) {
            EXPECT_EQ(request["cardNo"].stringValue(), row.cardNo);
            EXPECT_EQ(request["cardName"].stringValue(), row.cardName);
        }
        EXPECT_EQ(screen->YPIndex(), row.cardNum);
        EXPECT_EQ(screen->YPSelectedLabel()->text(), row.label);
    }
}

// Row 9 is position 10 and must be sent as "10", not with another zero in front. Its card number
// ends in 10 + 9 = 19.
TEST_F(WalletPayCode, TheTenthCardIsTen) {
    auto cards = Value::array();
    for (int i = 0; i < 10; ++i) cards.push(card("62220202001100" + std::to_string(10 + i), "维萨银行", "1"));
    loadUser("1", cards);
    auto screen = open();
    choose(*screen, 9);
    EXPECT_EQ(lastRequest()["cardNum"].stringValue(), "10");
    EXPECT_EQ(lastRequest()["cardNo"].stringValue(), "6222020200110019");
}

// With no cards the balance is the first source, so it is chosen from the start. An empty balance
// list reads as 0.00 instead of leaving the label blank.
TEST_F(WalletPayCode, NoCardsTheBalanceAndNoAccountReadsZero) {
    wallet.answer(kAccountInfo, Value::object({{"openAccFlag", "0"}, {"type", "1"}, {"accBalList", Value::array()},
                                               {"userInfos", Value::array()}}));
    YPUserInfo::sharedYPUser()->YPLoadUserInfo();
    waitForRequests(kAccountInfo, 1);
    auto screen = open();
    EXPECT_EQ(lastRequest()["cardNum"].stringValue(), "00");
    EXPECT_TRUE(lastRequest()["cardNo"].isAbsent());
    EXPECT_EQ(screen->YPSelectedLabel()->text(), "余额支付(0.00)");
}

TEST_F(WalletPayCode, OneCountdownAMinuteWhileShown) {
    loadUser("1", twoCards());
    auto screen = open();
    EXPECT_EQ(screen->YPCodeLabel()->text(), "286011223344556677");
    // Two refreshes by hand: still one countdown, from the last code.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver.tap(screen->refreshButton()).ok());
        waitForRequests(kRandom, ++asked);
    }
    // A countdown started by each refresh would have run the time down faster or asked more than
    // once. One alone stands at 59 after the last code.
    EXPECT_EQ(screen->refreshTime(), 59);
    // After 58 of the 59 seconds nothing has been asked; the next second brings exactly one
    // request.
    advance(58);
    EXPECT_EQ(codes(), asked);
    advance(1);
    waitForRequests(kRandom, ++asked);
    EXPECT_EQ(codes(), asked);

    // Covered: no refresh while hidden; shown again, a new code at once.
    push(std::make_shared<ui::ViewController>());
    EXPECT_FALSE(screen->canLoadCode());
    // More than two full countdowns, so a timer still running behind the other screen would show
    // up in the count.
    advance(120);
    EXPECT_EQ(codes(), asked);
    navigation->popViewController(false);
    // Coming back asks at once, without waiting for the rest of the old countdown.
    waitForRequests(kRandom, ++asked);
    EXPECT_TRUE(screen->canLoadCode());
    EXPECT_TRUE(screen->countdownRunning());
}

TEST_F(WalletPayCode, AFailedRefreshKeepsTheCodeAndStopsTheCountdown) {
    loadUser("1", twoCards());
    auto screen = open();
    // Three ways to fail: no reply, a refusal, and a success flag whose data yields no code. All
    // are treated alike.
    for (auto failure : {FakeHttpReply::drop(), FakeHttpReply::json(R"({"flag":"0","data":"系统繁忙"})"),
                         FakeHttpReply::json(R"({"flag":"1","data":"zz"})")}) {
        wallet.reply(kRandom, failure);
        ASSERT_TRUE(driver.tap(screen->refreshButton()).ok());
        waitForRequests(kRandom, ++asked);
        EXPECT_EQ(screen->YPCodeLabel()->text(), "286011223344556677");
        EXPECT_FALSE(screen->countdownRunning());
        // Longer than a whole countdown, so a silent retry would be seen. Only a tap asks again.
        advance(70);
        EXPECT_EQ(codes(), asked);
    }
    // A code in a reply of the wrong shape is no code either.
    wallet.answer(kRandom, Value::object({{"payCode", 12}}));
    ASSERT_TRUE(driver.tap(screen->refreshButton()).ok());
    waitForRequests(kRandom, ++asked);
    EXPECT_EQ(screen->YPCodeLabel()->text(), "286011223344556677");
    EXPECT_FALSE(log->contains("286011223344556677")) << "the pay code reached the log";
}

TEST_F(WalletPayCode, TheBarsAndTheSymbolReadBackToTheCode) {
    loadUser("1", twoCards());
    auto screen = open();
    for (const auto& view : {screen->YPBarCode(), screen->YPQRCode()}) {
        ASSERT_TRUE(view->image());
        // The picture is drawn at the size of its view, so it is not stretched on screen, which
        // could blur the bars.
        EXPECT_NEAR(view->image()->size().width, view->frame().width(), 0.5);
        EXPECT_NEAR(view->image()->size().height, view->frame().height(), 0.5);
        const auto read = platform::readCodes(view->image()->bitmap());
        // Exactly one code must be found, and its type tells the symbol from the bars.
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].stringValue, "286011223344556677");
        EXPECT_EQ(read[0].type, view == screen->YPQRCode() ? platform::MetadataObjectType::QRCode
                                                           : platform::MetadataObjectType::Code128);
    }
    // The symbol's light modules are transparent.
    EXPECT_EQ(screen->YPQRCode()->image()->bitmap().pixel(0, 0)[3], 0);
    // No text gives no picture, so callers have to expect an empty result from both generators.
    EXPECT_FALSE(QRCodeGenerator::qrImageForString("", 200));
    EXPECT_FALSE(Code128Generator::barImageForString("", {200, 80}));
    EXPECT_FALSE(Code128Generator::barImageForString("付款", {200, 80})) << "not Latin-1";
}

}  // namespace
