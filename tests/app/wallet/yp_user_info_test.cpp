/*
 * Loads the shared wallet user from scripted replies and checks what it stores, which requests it
 * sends and what its delegate hears. A load asks for the account information; if that reports no
 * account, it opens one and asks again, and the delegate hears a single result at the end. Failed
 * loads leave the stored data alone, whereas a readable answer replaces it. The user is one shared
 * object until setNull drops it, so the order of setDelegate, load and settle() matters in these
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wallet/yp_user_info.h"
#include "platform/ui/alert_view.h"
#include "tests/app/wallet/wallet_fixture.h"

namespace {

using platform::Value;

constexpr const char* kInfo = "/user/accountUserInfoProcess";
constexpr const char* kOpen = "/user/openPersonAccountProcess";

// All three callbacks go into one vector, with the message behind a prefix, so a test can see that
// exactly one of them came.
struct UserDelegate : YPUserInfoDelegate {
    std::vector<std::string> calls;
    void YPUserInfoFinishRequestUserInfo() override { calls.push_back("finish"); }
    void YPUserInfoFailedRequestUserInfo() override { calls.push_back("failed"); }
    void YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) override {
        calls.push_back("message:" + message);
    }
};

// The second balance entry is there to be ignored: the spendable balance must come from the first
// one, 128650 cents, and not from the 3.
Value accountInfo() {
    return Value::parseJSON(R"({"openAccFlag":"0","type":"1","custNo":"C10001",
        "accBalList":[{"consAcBal":"1286.50","totalBal":"1286.50"},{"consAcBal":"3"}],
        "userInfos":[{"cardNo":"6222021001100011","bankname":"维萨银行","authFlag":"1"},
                     {"cardNo":"6228480010002222","bankname":"澄岚银行","authFlag":"0"}]})")
        .value();
}

class WalletUser : public WalletTest {
protected:
    void load() {
        // Fetched anew at each load, since setNull may have replaced the shared object. The
        // delegate is set before the load, so that it hears the result.
        user = YPUserInfo::sharedYPUser();
        user->setDelegate(delegate);
        user->YPLoadUserInfo();
        settle();
    }
    std::shared_ptr<YPUserInfo> user;
    std::shared_ptr<UserDelegate> delegate = std::make_shared<UserDelegate>();
};

TEST_F(WalletUser, ALoadStoresTheBalancesCardsAndPasswordFlag) {
    wallet.answer(kInfo, accountInfo());
    load();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"finish"});
    EXPECT_TRUE(user->userInfoOK());
    EXPECT_EQ(user->spendableBalance(), 128650);
    ASSERT_EQ(user->cardListArr().size(), 2u);
    EXPECT_EQ(user->cardListArr()[1].hideName(), "6228********2222");
    EXPECT_EQ(user->type(), "1");
    EXPECT_EQ(user->openAccFlag(), "0");
    // Type "1" means the balance is not the default way to pay; the test with type "0" below shows
    // the other case.
    EXPECT_FALSE(user->getTheDefaultTypeIsBalance());
    const auto sent = wallet.requests(kInfo);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Value::object({{"userToken", kToken}, {"acType", ""}}));
    // The token and the card numbers stay out of the log; the address and
    // the envelope are there.
    EXPECT_FALSE(log->contains(kToken));
    EXPECT_FALSE(log->contains("6222021001100011"));
    EXPECT_TRUE(log->contains("url=======" + wallet.base() + kInfo));
    // The envelope is logged while its data is still enciphered, so the card numbers inside do not
    // show up in it.
    EXPECT_TRUE(log->contains("ZODOZEReturn{\"flag\":\"1\""));
}

TEST_F(WalletUser, AUserWithoutAnAccountHasOneOpenedAndIsToldOnceAtTheEnd) {
    wallet.answer(kInfo, Value::object({{"openAccFlag", "1"}}));
    // The first information request is told that there is no account, the one after it that there
    // is; the load has to ask twice to see the change.
    wallet.thenAnswer(kInfo, Value::parseJSON(R"({"openAccFlag":"0","type":"0","accBalList":[{"consAcBal":"0.00"}]})").value());
    wallet.answer(kOpen, Value::object({{"custNo", "C10002"}}));
    load();
    EXPECT_EQ(wallet.paths(), (std::vector<std::string>{kInfo, kOpen, kInfo}));
    EXPECT_EQ(wallet.requests(kOpen).at(0),
              Value::object({{"userToken", kToken}, {"proPhone", ""}, {"identifySign", ""}}));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"finish"});
    // The second information answer has no customer number, so this one was kept from the opening.
    EXPECT_EQ(user->custNo(), "C10002");
    EXPECT_EQ(user->spendableBalance(), 0);
    // No "userInfos": no card, and the balance payment is the default.
    EXPECT_TRUE(user->cardListArr().empty());
    EXPECT_TRUE(user->getTheDefaultTypeIsBalance());
}

TEST_F(WalletUser, AnOpeningHappensOncePerLoad) {
    // The server reports no account even after the opening. Without a limit of one opening per
    // load this would go round forever; here the load ends as failed after three requests.
    wallet.answer(kInfo, Value::object({{"openAccFlag", "1"}}));
    wallet.answer(kOpen, Value::object({{"custNo", "C10002"}}));
    load();
    EXPECT_EQ(wallet.paths(), (std::vector<std::string>{kInfo, kOpen, kInfo}));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed"});
    EXPECT_FALSE(user->userInfoOK());
    // The next load may open again.
    user->YPLoadUserInfo();
    settle();
    // Three requests for each of the two loads, so the limit is lifted when a new load begins.
    EXPECT_EQ(wallet.paths().size(), 6u);
}

TEST_F(WalletUser, AnOpeningWithoutACustomerNumberEndsTheLoad) {
    wallet.answer(kInfo, Value::object({{"openAccFlag", "1"}}));
    // Null, missing and an object in place of a text all count as no customer number.
    for (const char* opening : {R"({"custNo":null})", R"({})", R"({"custNo":{"a":1}})"}) {
        SCOPED_TRACE(opening);
        wallet.answer(kOpen, Value::parseJSON(opening).value());
        // The delegate serves all rounds, so calls left from the round before would spoil the
        // comparison.
        delegate->calls.clear();
        load();
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed"});
        EXPECT_FALSE(user->custNo());
    }
    // Each load: the information, the opening, and no second information.
    EXPECT_EQ(wallet.requests(kInfo).size(), 3u);
    // A refused opening is reported as a plain failure without the server's text, unlike a refused
    // information request, which passes its text on.
    wallet.refuse(kOpen, "开户失败");
    delegate->calls.clear();
    load();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed"});
}

TEST_F(WalletUser, BadRepliesFailWithoutAMessageAndKeepWhatWasStored) {
    wallet.answer(kInfo, accountInfo());
    load();
    struct Case {
        const char* name;
        FakeHttpReply reply;
    };
    // The list covers each stage at which a reply can break: the page itself, its JSON, the hex
    // data, the key, the type of the content, and the connection.
    const Case cases[] = {
        {"HTML", FakeHttpReply::text(500, "<html>Internal Server Error</html>", "text/html")},
        {"not JSON", FakeHttpReply::json("{flag")},
        {"flag 1, data not hex", FakeHttpReply::json(R"({"flag":"1","data":"xyz"})")},
        {"a wrong key", FakeHttpReply::json(FakeWalletServer::sealed("{}", "AnotherKey012345"))},
        {"a list inside", FakeHttpReply::json(FakeWalletServer::sealed("[1]"))},
        {"dropped", FakeHttpReply::drop()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wallet.reply(kInfo, c.reply);
        delegate->calls.clear();
        user->YPLoadUserInfo();
        settle();
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed"});
        // The figures of the good load at the start must survive each bad reply.
        EXPECT_EQ(user->spendableBalance(), 128650);
        EXPECT_EQ(user->cardListArr().size(), 2u);
    }
    // Wrong types inside an answer store what reads and no more.
    wallet.answer(kInfo, Value::parseJSON(R"({"openAccFlag":0,"type":[1],"accBalList":{"consAcBal":"9"},
        "userInfos":"none"})").value());
    delegate->calls.clear();
    user->YPLoadUserInfo();
    settle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"finish"});
    EXPECT_FALSE(user->spendableBalance());
    EXPECT_TRUE(user->cardListArr().empty());
    EXPECT_FALSE(user->type());
}

TEST_F(WalletUser, ANoLongerValidTokenPromptsToSignInAgainOnce) {
    wallet.refuse(kInfo, "余额查询失败");
    load();
    // An ordinary refusal reaches the delegate as a message and puts no prompt on the screen.
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"message:余额查询失败"});
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    wallet.refuse(kInfo, "令牌失效，请重新登录");
    user->YPLoadUserInfo();
    settle();
    // The delegate shows the same prompt: one on screen.
    user->reLoginAlert()->show();
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "用户令牌失效，请重新登录");
    EXPECT_EQ(alerts[0]->buttonTitles(), (std::vector<std::string>{"取消", "重新登录"}));
    EXPECT_EQ(delegate->calls.back(), "message:令牌失效，请重新登录");
    EXPECT_FALSE(user->userInfoOK());
}

TEST_F(WalletUser, OnlyTheLastDelegateHearsAndSetNullStartsAfresh) {
    wallet.answer(kInfo, accountInfo());
    auto first = std::make_shared<UserDelegate>();
    user = YPUserInfo::sharedYPUser();
    user->setDelegate(first);
    user->YPLoadUserInfo();
    // Replaced while the first load is still out. Both answers then go to the delegate set at the
    // time they arrive, hence two calls here and none for the first.
    user->setDelegate(delegate);
    user->YPLoadUserInfo();
    settle();
    EXPECT_TRUE(first->calls.empty());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"finish", "finish"}));
    // A delegate that went hears nothing; the answer is stored all the same.
    YPUserInfo::setNull();
    auto fresh = YPUserInfo::sharedYPUser();
    // The old object is kept alive by the test's own pointer, so the new one cannot have the same
    // address by chance.
    EXPECT_NE(fresh, user);
    EXPECT_FALSE(fresh->userInfoOK());
    EXPECT_TRUE(fresh->cardListArr().empty());
    {
        // The test's pointer ends with this block, before the load starts, so the answer comes in
        // with no delegate to tell.
        auto gone = std::make_shared<UserDelegate>();
        fresh->setDelegate(gone);
    }
    fresh->YPLoadUserInfo();
    settle();
    EXPECT_TRUE(fresh->userInfoOK());
}

}  // namespace
