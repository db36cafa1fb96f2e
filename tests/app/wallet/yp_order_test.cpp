/*
 * Runs the order list and single orders against the scripted wallet server and checks both the
 * requests sent and the delegate calls that follow. The list keeps a growing set of orders and the
 * index of the next page, and both change only when a page arrives. Deletions and creations are
 * separate requests whose answers alter the list or the order's fields. Replies come in during
 * settle(), so the checks on them stand after it.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/wallet/yp_order.h"
#include "app/wallet/yp_order_list.h"
#include "tests/app/wallet/wallet_fixture.h"

namespace {

using platform::Value;

constexpr const char* kList = "/pay/orderList";
constexpr const char* kDelete = "/pay/deletePayOrder";

// Keeps each kind of callback in its own vector. Tips stay optional, so a failure without a text
// can be told from one with an empty text.
struct ListDelegate : YPOrderListDelegate {
    std::vector<std::size_t> pages;  // the whole list's size at each page
    std::vector<std::optional<std::string>> failures, deleteFailures, deleted;
    void YPOrderListFinishWithOrders(const std::vector<std::shared_ptr<YPOrder>>& orders) override {
        pages.push_back(orders.size());
    }
    void YPOrderListFailedWithTip(const std::optional<std::string>& tip) override { failures.push_back(tip); }
    void YPOrderListDeleteFailedWithTip(const std::optional<std::string>& tip) override { deleteFailures.push_back(tip); }
    void YPOrderListDeleteSucceedWithTip(const std::optional<std::string>& tip) override { deleted.push_back(tip); }
};

// One vector for all callbacks, so that their order across recharge and binding can be compared
// too.
struct OrderDelegate : YPOrderDelegate {
    std::vector<std::string> calls;
    void YPOrderCreateByBindingFinish() override { calls.push_back("binding"); }
    void YPOrderCreateByBindingFailed() override { calls.push_back("binding failed"); }
    void YPOrderCreateByRechargeFinish() override { calls.push_back("recharge"); }
    void YPOrderCreateByRechargeFailed() override { calls.push_back("recharge failed"); }
};

// Numbers the orders from first on: page(1, 3) holds M1, M2 and M3. A count of zero gives an empty
// list.
Value page(int first, int count) {
    Value orders = Value::array();
    for (int i = 0; i < count; ++i)
        orders.push(Value::object({{"mer_order_id", "M" + std::to_string(first + i)}, {"order_status", "02"}}));
    return orders;
}

class WalletOrders : public WalletTest {
protected:
    // The list is made after the base has set up; the delegate already exists, as it is built
    // together with the fixture.
    void SetUp() override {
        WalletTest::SetUp();
        list = std::make_shared<YPOrderList>();
        list->setDelegate(delegate);
    }
    void loadPage(int type = 3) {
        list->YPLoadOrderWithType(type);
        settle();
    }
    std::shared_ptr<YPOrderList> list;
    std::shared_ptr<ListDelegate> delegate = std::make_shared<ListDelegate>();
};

// The index starts at 1 and reaches 4 after three answered loads, the empty one included. The
// server gives the same ten orders twice and the list grows to 20, so orders with equal numbers
// are not merged.
TEST_F(WalletOrders, PagesMoveOnOnlyWhenTheyArriveEmptyOnesToo) {
    wallet.answer(kList, page(1, 10));
    loadPage();
    loadPage();
    wallet.answer(kList, Value::array());
    loadPage();
    EXPECT_EQ(delegate->pages, (std::vector<std::size_t>{10, 20, 20}));
    // A failed page leaves the page and the list as they were.
    wallet.refuse(kList, "查询失败");
    // Asking for another type does not start over: the request goes out as page 4 with type 1, and
    // the 20 orders stay.
    loadPage(1);
    // This one deciphers well but holds an object instead of a list, so it fails and there is no
    // text to pass on.
    wallet.reply(kList, FakeHttpReply::json(FakeWalletServer::sealed(R"({"not":"a list"})")));
    loadPage(1);
    wallet.reply(kList, FakeHttpReply::drop());
    loadPage(1);
    // A refusal passes on the server's text, an unreadable page gives no tip, and a dropped
    // connection gives a fixed network text.
    EXPECT_EQ(delegate->failures, (std::vector<std::optional<std::string>>{"查询失败", std::nullopt,
                                                                           "网络不太给力哦~~"}));
    EXPECT_EQ(list->pageIndex(), 4);
    EXPECT_EQ(list->orderList().size(), 20u);
    std::vector<std::string> sent;
    for (const auto& request : wallet.requests(kList)) sent.push_back(request["pageIndex"].text() + "/" + request["type"].text());
    // The three failed loads all ask for page 4, since a failure does not move the index.
    EXPECT_EQ(sent, (std::vector<std::string>{"1/3", "2/3", "3/3", "4/1", "4/1", "4/1"}));
    EXPECT_EQ(wallet.requests(kList)[0]["userToken"].text(), kToken);
}

TEST_F(WalletOrders, NoSignedInUserEndsTheLoadAtOnce) {
    UserUtils::setUserInfo(UserInfo{});
    settle();
    list->YPLoadOrderWithType(3);
    // Checked before any settle(), so the failure has to be reported inside the call itself. The
    // check after settle() then shows that no request went out later either.
    EXPECT_EQ(delegate->failures, (std::vector<std::optional<std::string>>{"用户认证失效请重新登陆"}));
    settle();
    EXPECT_TRUE(wallet.paths().empty());
}

TEST_F(WalletOrders, ADeletionRemovesTheOrderItsRequestNamed) {
    wallet.answer(kList, page(1, 3));
    loadPage();
    // Taken before the deletions, because the positions in the list shift as soon as an answer
    // removes an order.
    const auto first = list->orderList()[0];
    const auto second = list->orderList()[1];
    wallet.answerText(kDelete, "删除成功");
    // Two deletions under way: each answer removes its own order.
    list->YPDeleteOrder(first);
    // Sent before the first answer is in. Were the order to remove remembered in one place for the
    // whole list, the second call would overwrite the first and M1 or M2 would be left over.
    list->YPDeleteOrder(second);
    settle();
    ASSERT_EQ(list->orderList().size(), 1u);
    EXPECT_EQ(list->orderList()[0]->mer_order_id, "M3");
    EXPECT_EQ(delegate->deleted, (std::vector<std::optional<std::string>>{"删除成功", "删除成功"}));
    std::vector<std::string> named;
    for (const auto& request : wallet.requests(kDelete)) named.push_back(request["merOrderId"].text());
    // Two requests at once reach the server in either order.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"M1", "M2"}));

    // Refused or unanswered: the list stays; flag 1 without a text still removes.
    const auto last = list->orderList()[0];
    wallet.refuse(kDelete, "订单不存在");
    list->YPDeleteOrder(last);
    settle();
    wallet.reply(kDelete, FakeHttpReply::drop());
    list->YPDeleteOrder(last);
    settle();
    EXPECT_EQ(delegate->deleteFailures, (std::vector<std::optional<std::string>>{"订单不存在", "网络不太给力哦~~"}));
    EXPECT_EQ(list->orderList().size(), 1u);
    // The data cannot be deciphered, but flag "1" alone confirms the deletion: the order goes and
    // the tip is nullopt.
    wallet.reply(kDelete, FakeHttpReply::json(R"({"flag":"1","data":"zz"})"));
    list->YPDeleteOrder(last);
    settle();
    EXPECT_TRUE(list->orderList().empty());
    EXPECT_EQ(delegate->deleted.back(), std::nullopt);
}

TEST_F(WalletOrders, CreationsSendTheirMembersAndCopyTheAnswer) {
    auto order = std::make_shared<YPOrder>();
    auto orderDelegate = std::make_shared<OrderDelegate>();
    order->setDelegate(orderDelegate);
    wallet.answer(YPOrder::kRechargePath,
                  Value::parseJSON(R"({"txAmt":"100.00","acceptBizNo":"YP0001","reqJrnNo":"J1","rptUuid":"R1",
                      "checkStandUrl":"","merOrderId":"M9","subBizNo":"","userInfos":[{"a":"b"}],"other":"x"})")
                      .value());
    order->orderAmount = "100.00";
    order->YPCreateOrderByRecharge();
    settle();
    // The one amount set on the order goes out twice, as txAmt and discAmt. Comparing whole
    // objects also fails on any extra member.
    EXPECT_EQ(wallet.requests(YPOrder::kRechargePath).at(0),
              Value::object({{"userToken", kToken}, {"txAmt", "100.00"}, {"discAmt", "100.00"}}));
    EXPECT_EQ(order->merOrderId, "M9");
    EXPECT_EQ(order->rptUuid, "R1");
    EXPECT_EQ(order->userInfos.count(), 1u);

    wallet.refuse(YPOrder::kBindingPath, "创建失败");
    order->YPCreateOrderByBinding();
    settle();
    // The amount from the recharge is still set on the order, yet a binding sends the token alone.
    EXPECT_EQ(wallet.requests(YPOrder::kBindingPath).at(0), Value::object({{"userToken", kToken}}));
    EXPECT_EQ(orderDelegate->calls, (std::vector<std::string>{"recharge", "binding failed"}));

    // The close carries no token and reports nothing.
    wallet.answerText(YPOrder::kClosePath, "订单已关闭");
    // The close names the order by the number copied from the recharge answer, M9, so it has to
    // follow a creation. Its discount amount comes from this field, which is set by hand here.
    order->discAmt = "100.00";
    order->YPOrderClose();
    settle();
    EXPECT_EQ(wallet.requests(YPOrder::kClosePath).at(0),
              Value::object({{"merOrderId", "M9"}, {"txAmt", "100.00"}, {"discAmt", "100.00"}}));
    // Still the two calls from before: the close added none.
    EXPECT_EQ(orderDelegate->calls.size(), 2u);
}

}  // namespace
