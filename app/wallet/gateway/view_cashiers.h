#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/wallet/gateway/http_services.h"
#include "app/wallet/gateway/parser_plat_signer.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

class View_GeneralWait;

// The native cashier: a table instead of the cashier page. It checks the
// order with the gateway, asks for the Alipay channel and pays through the
// Alipay app. No screen opens it; it is kept whole for the gateway's native
// transactions. Main thread only.
class ViewCashiers : public ui::ViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ui::AlertViewDelegate,
                     public HttpDelegate {
public:
    using ResultBlock = std::function<void(const std::string& message, int code)>;
    static constexpr int kRefused = 20;
    static constexpr int kOrderQuery = 1;
    static constexpr int kRoute = 2;
    static constexpr int kPayOrder = 3;

    ViewCashiers() = default;

    void setPaymentParam(platform::Value param) { paymentParam_ = std::move(param); }
    void setAppURLScheme(std::string scheme) { appURLScheme_ = std::move(scheme); }
    void setPaymentResult(ResultBlock block) { paymentResult_ = std::move(block); }
    const std::string& paymentMessage() const { return paymentMessage_; }
    int paymentStatus() const { return paymentStatus_; }
    const std::string& acceptBizJrnNo() const { return acceptBizJrnNo_; }
    const std::vector<std::string>& orderArray() const { return orderArray_; }
    const std::shared_ptr<ui::TableView>& orderTableView() const { return orderTableView_; }
    std::shared_ptr<View_GeneralWait> viewGeneralWait() const { return viewGeneralWait_; }

    void viewDidLoad() override;
    // Shows the bar and leaves the screen.
    void BackAction();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void finished(int tag, int errorCode, const std::string& msg, const platform::Value& returnData) override;

private:
    // A failed check: status 20, the message, an alert whose button closes
    // the screen and reports.
    void refuse(std::string message);
    std::optional<std::string> param(const char* key) const;
    void send(int tag, GatewayParams params, const char* caption);
    void hideWaiting();
    void payByAlipay(const platform::Value& reply);

    platform::Value paymentParam_;
    std::string appURLScheme_;
    ResultBlock paymentResult_;
    std::string paymentMessage_;
    int paymentStatus_ = 0;
    std::string acceptBizJrnNo_;
    std::vector<std::string> orderArray_;
    std::shared_ptr<ui::TableView> orderTableView_;
    std::shared_ptr<HttpServices> service_;
    std::shared_ptr<View_GeneralWait> viewGeneralWait_;
    std::shared_ptr<ui::AlertView> refusal_;
};
