/*
 * Drives the bank card list through simulated taps and swipes while a scripted wallet server
 * answers. A test loads the user and its cards with loadUser and then pushes a fresh list, whose
 * rows are read back from the rendered cells rather than from the model. From a row the tests go
 * on to the card detail, the unbinding or the verification prompt. Server replies are scripted
 * before the action that asks for them, and request counts taken before an action show whether the
 * list asked for the account again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wallet/cards/yp_card_add_step1.h"
#include "app/wallet/cards/yp_card_validate_vc.h"
#include "app/wallet/cards/zod_oze_card_detail.h"
#include "app/wallet/cards/zod_oze_card_list_vc.h"
#include "app/wallet/overlays/zod_oze_alert_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

// These paths serve both to script a reply and to look up the recorded requests, so they must
// match what the app sends letter for letter, unusual spelling included.
constexpr const char* kUnbind = "/pay/unbankCardHandleProcess";
constexpr const char* kBindingOrder = "/pay/toReceiptProcesBank";

// Holds the sample cards and the row readers. The readers skip a cell's built-in label and image
// view, so the results hold just what the list itself added to the content view.
class WalletCardList : public WalletScreensTest {
protected:
    // The three states: verified, not verified, neither.
    static Value threeCards() {
        // The third argument is the state: "1" verified, "0" not verified, "2" neither. The tests
        // address these cards by row number, so changing the order here breaks the expectations
        // below.
        return Value::array({card("6222021001106789", "维萨银行", "1"), card("6228480010004321", "澄岚银行", "0"),
                             card("6222021001100044", "维萨银行", "2")});
    }
    // Call loadUser first: the list is pushed at once and shows the cards of the user loaded at
    // that time.
    std::shared_ptr<ZodOze_CardListVC> openList() {
        auto list = std::make_shared<ZodOze_CardListVC>();
        push(list);
        return list;
    }
    // The texts of a row's labels, in order.
    std::vector<std::string> rowTexts(const std::shared_ptr<ZodOze_CardListVC>& list, int row) {
        // A row without a cell gives an empty vector. A label with empty text is kept as "", which
        // lets a test tell a blank state from a missing label.
        std::vector<std::string> texts;
        auto cell = list->tableView()->cellForRowAtIndexPath({0, row});
        if (!cell) return texts;
        for (const auto& view : cell->contentView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label != cell->textLabel())
                texts.push_back(label->text());
        return texts;
    }
    // Returns the image name of the first image view the list added. "(none)" means that view
    // holds no image, "(no picture)" that the row has no such view. The row must exist, since its
    // cell is used directly.
    std::string rowPicture(const std::shared_ptr<ZodOze_CardListVC>& list, int row) {
        auto cell = list->tableView()->cellForRowAtIndexPath({0, row});
        for (const auto& view : cell->contentView()->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view); image && image != cell->imageView())
                return image->image() ? image->image()->name() : "(none)";
        return "(no picture)";
    }
    // Counts from the start of the test, so a test that looks for a reload compares with a value
    // taken beforehand.
    std::size_t loads() const { return wallet.requests(kAccountInfo).size(); }
};

TEST_F(WalletCardList, RowsShowTheStatesAndEndWithTheAddRow) {
    loadUser("1", threeCards());
    auto list = openList();
    EXPECT_EQ(list->getTitle(), "银行卡");
    EXPECT_FALSE(list->tableView()->isScrollEnabled());
    EXPECT_EQ(list->tableView()->frame(), ui::Rect(0, 0, 320, 568 - 64));
    // Three cards plus the add row.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 4);
    // The name is followed by the last four digits of the number: 6222021001106789 becomes 6789.
    EXPECT_EQ(rowTexts(list, 0), (std::vector<std::string>{"维萨银行(6789)", "已认证"}));
    EXPECT_EQ(rowTexts(list, 1), (std::vector<std::string>{"澄岚银行(4321)", "未认证"}));
    // State "2" has no wording, yet its label is still there with empty text.
    EXPECT_EQ(rowTexts(list, 2), (std::vector<std::string>{"维萨银行(0044)", ""}));
    EXPECT_EQ(rowTexts(list, 3), std::vector<std::string>{"添加银行卡"});
    EXPECT_EQ(rowPicture(list, 0), "yp_banklogo");  // no address: the placeholder
    EXPECT_EQ(rowPicture(list, 3), "Zodoze_add");
    // A current wallet user is not asked again.
    EXPECT_EQ(loads(), 1u);

    // No cards: only the add row, which opens step 1 and cannot be swiped.
    navigation->setViewControllers({root});
    // Reloading without cards replaces the three from above; the list must be opened again
    // afterwards to start from the new user.
    loadUser("1");
    list = openList();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(rowTexts(list, 0), std::vector<std::string>{"添加银行卡"});
    // The last argument, false, shows the swipe button without pressing it. Here even showing it
    // has to fail, because the add row stands for no card.
    EXPECT_FALSE(driver.swipeToDelete(list->tableView(), {0, 0}, false).ok());
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 0}).ok());
    settleScreens();
    EXPECT_TRUE(topAs<YPCardAddStep1>());
}

TEST_F(WalletCardList, LogosLoadOnlyFromWebAddresses) {
    FakeHttpServer logos;
    // A bundled picture supplies real PNG bytes, so the downloaded logo can be decoded. If
    // encoding fails the body is empty and the expectation below fails instead of the test
    // crashing.
    const auto png = ui::Image::named("1_03")->pngData().value_or(platform::Value::Bytes());
    logos.route("GET", "/logo.png", FakeHttpReply::text(200, std::string(png.begin(), png.end()), "image/png"));
    Value visa = card("6222021001106789", "维萨银行", "1");
    visa.set("bankLogo", logos.baseUrl() + "/logo.png");
    Value other = card("6228480010004321", "澄岚银行", "0");
    // A readable local file is a telling case: the row has to keep its placeholder although the
    // address could be opened.
    other.set("bankLogo", "file:///etc/passwd");
    Value cards = Value::array({visa, other});
    loadUser("1", cards);
    auto list = openList();
    // The logo arrives over HTTP after the row is drawn, so the test polls for up to ten seconds.
    // The check is repeated afterwards because running out of time is not a failure in itself.
    runUntil([&] { return rowPicture(list, 0) != "yp_banklogo"; }, 10.0);
    EXPECT_NE(rowPicture(list, 0), "yp_banklogo");
    EXPECT_EQ(rowPicture(list, 1), "yp_banklogo");
    // One request for the one web logo: redrawing or rereading the rows did not fetch it again.
    EXPECT_EQ(logos.requests().size(), 1u);
}

TEST_F(WalletCardList, TappingFollowsTheStateAndASwipeNamesItsButton) {
    loadUser("1", threeCards());
    auto list = openList();
    // Neither state: nothing happens; the swipe offers "删除".
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 2}).ok());
    // Settling before the check gives a wrongly pushed screen time to appear.
    settleScreens();
    EXPECT_EQ(top(), list);
    EXPECT_EQ(driver.findAllByClass<YPAddTipView>().size(), 0u);
    // Only the verified card in row 0 offers to unbind; the other two states share one title.
    const std::pair<int, const char*> buttons[] = {{0, "解绑"}, {1, "删除"}, {2, "删除"}};
    for (const auto& [row, title] : buttons) {
        ASSERT_TRUE(driver.swipeToDelete(list->tableView(), {0, row}, false).ok()) << row;
        EXPECT_TRUE(driver.findByText(title)) << row;
        // Rows 1 and 2 have the same title, so a button left open on row 1 would satisfy the
        // search for row 2.
        list->tableView()->hideSwipeButtons();
    }
    // Verified: the detail.
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 0}).ok());
    settleScreens();
    auto detail = topAs<ZodOze_CardDetail>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->getTitle(), "云支付");
    EXPECT_EQ(detail->bankLabel()->text(), "维萨银行");
    // The first and last four digits stay and eight stars stand between them.
    EXPECT_EQ(detail->numberLabel()->text(), "6222********6789");
    // Centred in the width of 320: (320 - 90) / 2 = 115. The button below follows the same rule,
    // which gives 72.25.
    EXPECT_EQ(detail->logoView()->frame(), ui::Rect(115, 30, 90, 90));
    EXPECT_EQ(detail->unbindButton()->frame(), ui::Rect((320 - 175.5) / 2, 190, 175.5, 28.5));
}

TEST_F(WalletCardList, AnUnbindReloadsTheListWhateverTheServerSaid) {
    loadUser("1", threeCards());
    auto list = openList();
    // The accepted unbinding runs first and the refused one second, on the same list. Both passes
    // script the same account reply, so what differs is the answer to the unbinding.
    for (bool refused : {false, true}) {
        if (refused) wallet.refuse(kUnbind, "银行卡未绑定");
        else wallet.answerText(kUnbind, "解绑成功");
        // The server's list after the unbinding: 澄岚银行's card gone, the refused one kept.
        wallet.answer(kAccountInfo, Value::object({{"openAccFlag", "0"},
                                                   {"type", "1"},
                                                   {"userInfos", Value::array({card("6222021001106789", "维萨银行", "1"),
                                                                               card("6222021001100044", "维萨银行", "2")})}}));
        // Taken after scripting and before the swipe, so the reload caused by this pass is the one
        // counted.
        const auto before = loads();
        // Pass one removes row 1, the card ending 4321. The reload leaves two cards, and pass two
        // then tries row 0, the card ending 6789.
        const int row = refused ? 0 : 1;
        // Without the false argument the driver also presses the button, which sends the request.
        ASSERT_TRUE(driver.swipeToDelete(list->tableView(), {0, row}).ok());
        // The progress display has to be up before any reply is processed, so nothing may run the
        // clock between the swipe and this line.
        EXPECT_TRUE(ui::ProgressHUD::hudForView(list->view()));
        // Waiting for the reload is enough: it follows the reply to the unbinding, so that request
        // is already recorded.
        waitForRequests(kAccountInfo, before + 1);
        EXPECT_EQ(wallet.requests(kUnbind).back(),
                  Value::object({{"userToken", kToken}, {"cardNo", refused ? "6222021001106789" : "6228480010004321"}}));
        EXPECT_FALSE(ui::ProgressHUD::hudForView(list->view()));
        EXPECT_TRUE(YPUserInfo::sharedYPUser()->userInfoOK());
        // Two cards and the add row, after the refusal as well.
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    }
    // The full number travels in the request but must stay out of the log.
    EXPECT_FALSE(log->contains("6228480010004321"));
}

TEST_F(WalletCardList, TheDetailAsksThenUnbindsAndTheListReloadsOnReturn) {
    loadUser("1", threeCards());
    auto list = openList();
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 0}).ok());
    settleScreens();
    auto detail = topAs<ZodOze_CardDetail>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(driver.tap(detail->unbindButton()).ok());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "确定解除绑定吗？");
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    // Gives a request sent despite the cancel time to arrive; otherwise the empty check would
    // prove nothing.
    settle();
    EXPECT_TRUE(wallet.requests(kUnbind).empty());

    // Even a dead server's silence brings the list back, which asks again.
    wallet.reply(kUnbind, FakeHttpReply::drop());
    const auto before = loads();
    ASSERT_TRUE(driver.tap(detail->unbindButton()).ok());
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    // Stops at the first new load. The exact count after settling then catches a second, needless
    // one.
    runUntil([&] { return loads() > before; }, 10.0);
    settleScreens();
    EXPECT_EQ(wallet.requests(kUnbind).size(), 1u);
    // The detail has left the stack without a tap on back.
    EXPECT_EQ(top(), list);
    EXPECT_EQ(loads(), before + 1);
}

TEST_F(WalletCardList, AnUnverifiedCardPromptsAndOrdersItsVerification) {
    loadUser("1", threeCards());
    auto list = openList();
    // The refusal has to be scripted before the prompt is confirmed, since that tap places the
    // order.
    wallet.refuse(kBindingOrder, "系统繁忙");
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 1}).ok());
    auto tips = driver.findAllByClass<YPAddTipView>();
    ASSERT_EQ(tips.size(), 1u);
    // The label is compared with the constant and the constant with the literal text, so both the
    // use and the wording are pinned, down to the line breaks and spaces.
    EXPECT_EQ(tips[0]->bodyLabel()->text(), ZodOze_CardListVC::kPromptText);
    EXPECT_EQ(std::string(ZodOze_CardListVC::kPromptText),
              "\n    银行卡认证需要完成一笔1.01元的支付，交易完成后会将支付金额打入您的余额账户。\n    ");
    // The list remembers the tapped card, which the verification screen receives further down.
    EXPECT_EQ(list->model()->cardNo, "6228480010004321");

    // A refused order: the alert, no screen.
    ASSERT_TRUE(driver.tap(tips[0]->YPNextBtn()).ok());
    // The prompt closes with the tap itself, before the server has answered.
    EXPECT_TRUE(driver.findAllByClass<YPAddTipView>().empty());
    waitForRequests(kBindingOrder, 1);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "创建订单失败,请稍后再试");
    EXPECT_FALSE(ui::ProgressHUD::hudForView(list->view()));
    ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    EXPECT_EQ(top(), list);
    // The order object exists even after a refusal, with its amount already filled in.
    ASSERT_TRUE(list->order());
    EXPECT_EQ(list->order()->orderAmount, "1.01");

    // Created: the verification screen with the order and the card.
    wallet.answer(kBindingOrder, Value::object({{"merOrderId", "M0001"},
                                                {"rptUuid", "R1"},
                                                {"reqJrnNo", "J1"},
                                                {"acceptBizNo", "YP0001"},
                                                {"txAmt", "1.01"}}));
    ASSERT_TRUE(driver.selectRow(list->tableView(), {0, 1}).ok());
    ASSERT_TRUE(driver.tap(driver.findAllByClass<YPAddTipView>().at(0)->YPNextBtn()).ok());
    // Two, because the refused order above counts as the first.
    waitForRequests(kBindingOrder, 2);
    settleScreens();
    auto validate = topAs<YPCardValidateVC>();
    ASSERT_TRUE(validate);
    // The order request names neither card nor amount; the token is its whole content.
    EXPECT_EQ(wallet.requests(kBindingOrder).back(), Value::object({{"userToken", kToken}}));
    EXPECT_EQ(validate->YPCard().cardNo, "6228480010004321");
    EXPECT_EQ(validate->orderNumberLabel()->text(), "M0001");
    EXPECT_EQ(validate->amountLabel()->text(), "￥ 1.01");
}

}  // namespace
