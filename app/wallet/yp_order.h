#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/wallet/wallet_records.h"

// Told how an order creation ended; every call is optional.
class YPOrderDelegate {
public:
    virtual ~YPOrderDelegate() = default;
    virtual void YPOrderCreateByBindingFinish() {}
    virtual void YPOrderCreateByBindingFailed() {}
    virtual void YPOrderCreateByRechargeFinish() {}
    virtual void YPOrderCreateByRechargeFailed() {}
};

// One wallet order: the record, and the requests that create the card
// verification and recharge orders and close an abandoned one. The request
// keeps the order alive until its reply came. Main thread only.
class YPOrder : public YPOrderRecord, public Caller, public std::enable_shared_from_this<YPOrder> {
public:
    static constexpr const char* kBindingPath = "/pay/toReceiptProcesBank";
    static constexpr const char* kRechargePath = "/pay/reChargeProcess";
    static constexpr const char* kClosePath = "/pay/closeOrderProcess";
    static constexpr int kBindingAction = 12;
    static constexpr int kRechargeAction = 13;
    static constexpr int kCloseAction = 18;

    // An order made from a reply object or a payment request.
    static std::shared_ptr<YPOrder> fromValue(const platform::Value& object);

    std::shared_ptr<YPOrderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YPOrderDelegate> delegate) { delegate_ = std::move(delegate); }

    // The card-verification order: the token only; the amount is the server's.
    void YPCreateOrderByBinding();
    // The recharge order of orderAmount.
    void YPCreateOrderByRecharge();
    // Closes the order (merOrderId, txAmt, discAmt; no token); nothing is reported.
    void YPOrderClose();

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    std::weak_ptr<YPOrderDelegate> delegate_;
};
