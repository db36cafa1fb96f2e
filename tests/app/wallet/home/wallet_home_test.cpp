/*
 * Drives the wallet's home and account pages against a fake wallet server: their layout, what each
 * tile or row opens, how a failed account load ends and which scanned texts count as a merchant
 * payment. Three screen openers are replaced by recorders, so those destinations appear as names
 * in one list, while the other pages are real and are found on top of the navigation stack. Both
 * pages rely on the shared user info, and a current user spares them the request. For that reason
 * a test loads a user or prepares the server's reply before it pushes a page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ui_image_view_custom.h"
#include "app/wallet/home/zod_oze_balance_vc.h"
#include "app/wallet/home/zod_oze_main_vc.h"
#include "app/wallet/home/zodoze_account_vc.h"
#include "app/wallet/pay/zod_oze_qr_code_vc.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "app/wallet/password/zod_oze_set_vc.h"
#include "app/wallet/utility_fees/zod_oze_jiaofei_vc.h"
#include "app/wallet/wallet_services.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/toast.h"
#include "tests/app/wallet/wallet_screens_fixture.h"

namespace {

using platform::Value;

class WalletHome : public WalletScreensTest {
protected:
    void SetUp() override {
        WalletScreensTest::SetUp();
        auto& openers = ScreenOpeners::shared();
        // The recorders are assigned after this call, so they stand whatever it puts in the same
        // openers.
        WalletServices::installScreens(openers);
        openers.walletScanner = [this](const std::string& title, std::weak_ptr<YPQRCodeDelegate>) {
            return recorded("ZodOze_BarScanerVC " + title);
        };
        openers.merchantPayment = [this](const std::string& text) { return recorded("ZodOze_payDetali " + text); };
        // The name tells whether a living controller was handed over, which the balance menu check
        // at the end of the account test relies on.
        openers.walletRecharge = [this](std::weak_ptr<ui::ViewController> up) {
            return recorded(up.lock() ? "ZodOze_RechargeVC over its menu" : "ZodOze_RechargeVC");
        };
    }
    // Notes the name and returns a plain controller, so the navigation has something real to push.
    ScreenOpeners::Screen recorded(const std::string& name) {
        auto screen = std::make_shared<ui::ViewController>();
        opened.push_back(name);
        return screen;
    }
    // Goes through the registered opener, as the app would, with a title and a type of 1. The
    // first test reads both back from the page.
    std::shared_ptr<ZodOze_mainVC> openHome() {
        auto home = std::dynamic_pointer_cast<ZodOze_mainVC>(
            ScreenOpeners::make(ScreenOpeners::shared().walletHome, "ZodOze_mainVC", std::string("云支付"), 1));
        push(home);
        return home;
    }
    // Counts every account request so far, including the one loadUser makes, so checks compare
    // against 1 or an earlier total.
    std::size_t loads() const { return wallet.requests(kAccountInfo).size(); }
    std::vector<std::string> opened;
};

TEST_F(WalletHome, TheBannerAndFourTilesInARow) {
    loadUser("1");
    auto home = openHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->getTitle(), "云支付");
    EXPECT_EQ(home->type(), 1);
    EXPECT_EQ(home->isActivityType(), "0");
    ASSERT_TRUE(home->bannerView()->image());
    EXPECT_EQ(home->bannerView()->image()->name(), "banner");
    const auto banner = home->bannerView()->frame();
    EXPECT_EQ(banner.y(), -44);
    EXPECT_EQ(banner.width(), 320);
    EXPECT_DOUBLE_EQ(banner.height(), 140);  // the picture's 320 × 140
    // Four tiles of 64 leave 64 of the 320 points, shared by five gaps of 12.8. Each tile
    // therefore starts 76.8 after the one before.
    const struct {
        double x;
        const char* picture;
        const char* caption;
    } tiles[] = {{12.8, "saoyisao", "扫一扫"}, {89.6, "ma", "付款码"}, {166.4, "message", "我的财富"}, {243.2, "YPjiaofei", "缴  费"}};
    for (int i = 0; i < 4; ++i) {
        const auto& tile = home->tile(i);
        // 12.8 has no exact binary form, so the positions are compared with a tolerance.
        EXPECT_NEAR(tile->frame().x(), tiles[i].x, 1e-9);
        // The banner ends at -44 + 140 = 96, which puts the tiles at 128.
        EXPECT_DOUBLE_EQ(tile->frame().y(), banner.maxY() + 32);
        EXPECT_EQ(tile->frame().size, ui::Size(64, 80));
        ASSERT_TRUE(tile->imageView()->image());
        EXPECT_EQ(tile->imageView()->image()->name(), tiles[i].picture);
        EXPECT_EQ(tile->titleLable()->text(), tiles[i].caption);
        EXPECT_EQ(tile->titleLable()->textColor(), ui::Color::rgb(69, 69, 69));
    }
    // A balance held: no request, no indicator.
    EXPECT_EQ(loads(), 1u);
    EXPECT_FALSE(ui::ProgressHUD::hudForView(home->view()));
    // The account tile opens "我的财富"; the scan tile the scanner.
    ASSERT_TRUE(driver.tap(home->tile(2)).ok());
    settleScreens();
    EXPECT_TRUE(topAs<Zodoze_AccountVC>());
    // The opened page covers the home, so each tap needs the home back on top first.
    navigation->popToViewController(home, false);
    ASSERT_TRUE(driver.tap(home->tile(0)).ok());
    settleScreens();
    // Two tiles have been tapped but only one name is listed, because the account page is real and
    // not recorded.
    EXPECT_EQ(opened, std::vector<std::string>{"ZodOze_BarScanerVC 扫一扫"});
    // The pay-code tile opens the pay code, the fee tile the utility tiles.
    navigation->popToViewController(home, false);
    ASSERT_TRUE(driver.tap(home->tile(1)).ok());
    settleScreens();
    EXPECT_TRUE(topAs<ZodOze_QRCodeVC>());
    navigation->popToViewController(home, false);
    ASSERT_TRUE(driver.tap(home->tile(3)).ok());
    settleScreens();
    EXPECT_TRUE(topAs<ZodOze_JiaofeiVC>());
}

TEST_F(WalletHome, AnUnreachableWalletAlertsAndLeaves) {
    // A cut connection, a reply whose data is not hex and an HTML error page must all end the same
    // way.
    for (auto reply : {FakeHttpReply::drop(), FakeHttpReply::json(R"({"flag":"1","data":"nothex"})"),
                       FakeHttpReply::text(502, "<html>bad gateway</html>", "text/html")}) {
        navigation->setViewControllers({root});
        // Without clearing the user, one still held could spare the request and the reply under
        // test would never be read.
        YPUserInfo::setNull();
        wallet.reply(kAccountInfo, reply);
        auto home = openHome();
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
        EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "账户登录失败，请稍后再试");
        EXPECT_FALSE(ui::ProgressHUD::hudForView(home->view()));
        EXPECT_FALSE(YPUserInfo::sharedYPUser()->userInfoOK());
        ASSERT_TRUE(driver.pressAlertButton("确定").ok());
        settleScreens();
        // Confirming the alert takes the home off the stack again.
        EXPECT_EQ(top(), root);
    }
}

// Both replies are refusals and differ only in their message, so the text decides whether the
// login prompt appears. Unlike an unreachable wallet, neither one closes the home.
TEST_F(WalletHome, AnExpiredTokenShowsThePromptOnceAndOtherMessagesNothing) {
    wallet.refuse(kAccountInfo, "令牌失效，请重新登录");
    auto home = openHome();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), YPUserInfo::kReLoginTitle);
    EXPECT_FALSE(ui::ProgressHUD::hudForView(home->view()));
    ASSERT_TRUE(driver.pressAlertButton("取消").ok());
    EXPECT_EQ(top(), home);

    navigation->setViewControllers({root});
    wallet.refuse(kAccountInfo, "系统繁忙");
    home = openHome();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(top(), home);
}

TEST_F(WalletHome, OnlyFourOrSixFieldsOpenTheMerchantPayment) {
    loadUser("1");
    auto home = openHome();
    // Fields are counted by commas: "a,b,c,d" has four and opens the payment, while "a,b,c,d,e"
    // has five and only raises the toast.
    const struct {
        const char* text;
        bool opens;
    } codes[] = {{"a,b,c,d", true}, {"a,b,c,d,e,f", true}, {"abc", false}, {"a,b,c", false}, {"a,b,c,d,e", false}};
    for (const auto& code : codes) {
        // Both lists are emptied so that a round cannot pass on what the previous one left.
        opened.clear();
        ui::Toast::hideAll();
        auto scanner = std::make_shared<ui::ViewController>();
        push(scanner);
        // Calling the delegate method directly stands in for a finished scan, with the pushed
        // controller as the scanner to be closed.
        home->YPQRCodeFinishWithViewController(scanner, code.text);
        EXPECT_EQ(top(), home) << code.text;  // the scanner goes at once
        // Toasts are noted before the screens settle, so the comparison sees what the scan itself
        // raised.
        const auto toasts = ui::Toast::visibleTexts();
        settleScreens();
        if (code.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{std::string("ZodOze_payDetali ") + code.text});
            EXPECT_NE(top(), home);
            navigation->popToViewController(home, false);
            settleScreens();
        } else {
            EXPECT_TRUE(opened.empty()) << code.text;
            EXPECT_EQ(toasts, std::vector<std::string>{"无法识别二维码"});
            EXPECT_EQ(top(), home);
        }
    }
}

TEST_F(WalletHome, TheAccountPageShowsTheBalanceAndActivateForNoPasswordOnly) {
    // "0" shows the activate button and "1" hides it. The nullptr case answers without a type or a
    // balance list, and a missing type must hide the button too, even though openAccFlag is "0".
    const struct {
        const char* flag;  // nullptr: missing
        bool activate;
    } flags[] = {{"0", true}, {"1", false}, {nullptr, false}};
    for (const auto& f : flags) {
        navigation->setViewControllers({root});
        YPUserInfo::setNull();
        wallet.answer(kAccountInfo, f.flag ? Value::object({{"type", f.flag},
                                                            {"accBalList", Value::array({Value::object(
                                                                               {{"consAcBal", "12.50"}})})}})
                                           : Value::object({{"openAccFlag", "0"}}));
        auto account = std::make_shared<Zodoze_AccountVC>();
        push(account);
        // Loaded while shown: the "%@" form, the table not reloaded; a missing list leaves its 0.00.
        EXPECT_EQ(account->YPAccountLabel()->text(), f.flag ? "￥ 12.5" : "￥ 0.00");
        // Reloading and laying out builds the rows again: the balance goes from 12.5 to 12.50, and
        // the button is checked against the loaded flag.
        account->tableView()->reloadData();
        driver.runLayout();
        EXPECT_EQ(account->YPActiveBtn()->isHidden(), !f.activate) << (f.flag ? f.flag : "missing");
        EXPECT_EQ(account->YPAccountLabel()->text(), f.flag ? "￥ 12.50" : "￥ 0.00");
    }
    // Current: no request; "激活" opens the first password.
    const auto before = loads();
    navigation->setViewControllers({root});
    loadUser("0");
    auto account = std::make_shared<Zodoze_AccountVC>();
    push(account);
    // The one added request is loadUser's; pushing the page adds none.
    EXPECT_EQ(loads(), before + 1);
    EXPECT_FALSE(ui::ProgressHUD::hudForView(account->view()));
    EXPECT_EQ(account->getTitle(), "我的财富");
    EXPECT_EQ(account->tableView()->frame(), ui::Rect(0, 0, 320, 100));
    // The container starts 29 below the 100 high table and takes the remaining 568 - 129 - 64 =
    // 375.
    EXPECT_EQ(account->billsContainer()->frame(), ui::Rect(0, 129, 320, 568 - 129 - 64));
    EXPECT_EQ(account->YPActiveBtn()->frame(), ui::Rect(220, 10, 60, 30));
    ASSERT_TRUE(driver.tap(account->YPActiveBtn()).ok());
    settleScreens();
    ASSERT_TRUE(topAs<ZodOze_setPasswordStep1VC>());
    // The type is checked as well as the class, since it says which password flow the page was
    // opened for.
    EXPECT_EQ(topAs<ZodOze_setPasswordStep1VC>()->type(), YPPasswordFlowFirstSet);
    navigation->popToViewController(account, false);
    settleScreens();
    // The settings icon and the balance row.
    account->rightClick();
    settleScreens();
    EXPECT_TRUE(topAs<ZodOze_setVC>());
    navigation->popToViewController(account, false);
    settleScreens();
    ASSERT_TRUE(driver.selectRow(account->tableView(), {0, 0}).ok());
    settleScreens();
    auto menu = topAs<ZodOze_BalanceVC>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->getTitle(), "账户余额");
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(driver.findByText("充值"));
    ASSERT_TRUE(driver.selectRow(menu->tableView(), {0, 0}).ok());
    // The suffix shows that the menu passed a controller that was still alive. The list has a
    // single entry because the pages opened earlier in this test are real ones.
    EXPECT_EQ(opened, std::vector<std::string>{"ZodOze_RechargeVC over its menu"});
}

TEST_F(WalletHome, TheAccountPageKeepsThePreviousBarLook) {
    loadUser("1");
    // The home goes on first, so the bar already has a look when the account page arrives and has
    // to leave it in place.
    auto home = openHome();
    auto account = std::make_shared<Zodoze_AccountVC>();
    push(account);
    EXPECT_FALSE(account->pageName());
    EXPECT_EQ(navigation->navigationBar()->backgroundImageForBarMetrics(ui::BarMetrics::Default)->name(), "qnmBar.png");
}

}  // namespace
