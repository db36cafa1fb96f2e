/*
 * Sends the list and delete requests of the wallet's orders and turns each answer into a change of
 * the held orders and one delegate call. A list answer comes back to the object itself and appends
 * a page. A delete answer comes back to a separate Deletion caller, which passes on the order it
 * was made for. The delegate is held weakly: when it is gone the orders still change and only the
 * call is skipped.
 */
#include "app/wallet/yp_order_list.h"

#include <algorithm>
#include <vector>

#include "app/common/user_utils.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"

namespace {

bool blank(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

// Carries its own order because deleteOrder_ remembers just the latest deletion. The strong
// pointer keeps the list alive for as long as this caller lives.
class YPOrderList::Deletion : public Caller {
public:
    Deletion(std::shared_ptr<YPOrderList> list, std::shared_ptr<YPOrder> order)
        : list_(std::move(list)), order_(std::move(order)) {}
    void finishLoadData(std::optional<std::string> data, int action) override {
        if (action == kDeleteAction) list_->deletionReply(order_, data);
    }

private:
    std::shared_ptr<YPOrderList> list_;
    std::shared_ptr<YPOrder> order_;
};

void YPOrderList::YPLoadOrderWithType(int type) {
    const auto user = UserUtils::userInfo();
    // A missing and an empty field count alike; nothing is sent and pageIndex_ stays.
    if (blank(user.useraccount) || blank(user.userid)) {
        if (auto d = delegate()) d->YPOrderListFailedWithTip(std::string(kNotSignedInTip));
        return;
    }
    WalletRequest::send(WalletRequest::address(kListPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()},
                                                 {"pageIndex", std::to_string(pageIndex_)},
                                                 {"type", std::to_string(type)}}),
                        shared_from_this(), kListAction);
}

void YPOrderList::YPDeleteOrder(const std::shared_ptr<YPOrder>& order) {
    // A null order ends here without a delegate call.
    if (!order) return;
    deleteOrder_ = order;
    WalletRequest::send(WalletRequest::address(kDeletePath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()},
                                                 {"merOrderId", order->mer_order_id.value_or("")}}),
                        std::make_shared<Deletion>(shared_from_this(), order), kDeleteAction);
}

void YPOrderList::finishLoadData(std::optional<std::string> data, int action) {
    if (action == kListAction) pageReply(data);
}

void YPOrderList::pageReply(const std::optional<std::string>& data) {
    const auto reply = WalletReply::read(data);
    auto d = delegate();
    if (reply.outcome == WalletReply::Outcome::NoReply) {
        if (d) d->YPOrderListFailedWithTip(std::string(kNoReplyTip));
        return;
    }
    if (reply.refused()) {
        if (d) d->YPOrderListFailedWithTip(reply.message);
        return;
    }
    // The answer was neither absent nor refused but holds no usable array, so there is no message
    // to pass on and the tip is empty.
    if (!reply.succeeded() || !reply.answer.isArray()) {
        if (d) d->YPOrderListFailedWithTip(std::nullopt);
        return;
    }
    for (const auto& item : reply.answer.items())
        if (item.isObject()) orderList_.push_back(YPOrder::fromValue(item));
    ++pageIndex_;
    // Passes everything loaded so far, not just the new page: after two pages of 10 the delegate
    // gets 20 orders.
    if (d) d->YPOrderListFinishWithOrders(orderList_);
}

// The order is removed by pointer identity, so another object with the same contents stays, and an
// order already gone changes nothing.
void YPOrderList::deletionReply(const std::shared_ptr<YPOrder>& order, const std::optional<std::string>& data) {
    const auto reply = WalletReply::read(data, WalletReply::Shape::Text);
    auto d = delegate();
    if (reply.outcome == WalletReply::Outcome::NoReply) {
        if (d) d->YPOrderListDeleteFailedWithTip(std::string(kNoReplyTip));
        return;
    }
    if (!reply.flaggedSuccess) {
        if (d) d->YPOrderListDeleteFailedWithTip(reply.refused() ? std::optional(reply.message) : std::nullopt);
        return;
    }
    // Flag "1": the order goes, whether or not the text deciphers.
    std::erase(orderList_, order);
    // With A and then B being deleted, A's answer must not clear deleteOrder_, which by then holds
    // B.
    if (deleteOrder_ == order) deleteOrder_.reset();
    if (d) d->YPOrderListDeleteSucceedWithTip(reply.succeeded() ? std::optional(reply.text) : std::nullopt);
}
