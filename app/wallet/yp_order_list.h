#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/caller.h"
#include "app/wallet/yp_order.h"

// The bills list that owns a YPOrderList; every call is required.
class YPOrderListDelegate {
public:
    virtual ~YPOrderListDelegate() = default;
    virtual void YPOrderListFinishWithOrders(const std::vector<std::shared_ptr<YPOrder>>& orders) = 0;
    virtual void YPOrderListFailedWithTip(const std::optional<std::string>& tip) = 0;
    virtual void YPOrderListDeleteFailedWithTip(const std::optional<std::string>& tip) = 0;
    virtual void YPOrderListDeleteSucceedWithTip(const std::optional<std::string>& tip) = 0;
};

// Loads the user's orders page by page (the server's page size) and deletes
// one. A page moves pageIndex on only when it arrived (an empty one too); a
// deletion's answer removes the order its own request named. Main thread
// only.
class YPOrderList : public Caller, public std::enable_shared_from_this<YPOrderList> {
public:
    static constexpr const char* kListPath = "/pay/orderList";
    static constexpr const char* kDeletePath = "/pay/deletePayOrder";
    static constexpr int kListAction = 0;
    static constexpr int kDeleteAction = 1;
    static constexpr const char* kNotSignedInTip = "用户认证失效请重新登陆";
    static constexpr const char* kNoReplyTip = "网络不太给力哦~~";

    int pageIndex() const { return pageIndex_; }
    std::shared_ptr<YPOrderListDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YPOrderListDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<YPOrder>>& orderList() const { return orderList_; }
    const std::shared_ptr<YPOrder>& deleteOrder() const { return deleteOrder_; }

    // The next page of the list type (1, 2, 3).
    void YPLoadOrderWithType(int type);
    // The same; the page is not reset.
    void YPLoadOrderRefreshWithType(int type) { YPLoadOrderWithType(type); }
    void YPDeleteOrder(const std::shared_ptr<YPOrder>& order);

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    // The request that carries one deletion, so its answer names its order.
    class Deletion;
    void pageReply(const std::optional<std::string>& data);
    void deletionReply(const std::shared_ptr<YPOrder>& order, const std::optional<std::string>& data);

    int pageIndex_ = 1;
    std::weak_ptr<YPOrderListDelegate> delegate_;
    std::vector<std::shared_ptr<YPOrder>> orderList_;
    std::shared_ptr<YPOrder> deleteOrder_;
};
