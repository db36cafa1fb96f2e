#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/notices/community_model.h"
#include "app/wallet/fees/community_fee_requests.h"
#include "app/wallet/fees/pay_todo_model.h"
#include "app/wallet/wallet_payment_return.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
}

// "缴费": the unpaid fees of one house in three sections (property, water
// and electricity, other), each loaded page by page to its end; one fee paid
// at a time: "pay" turns it into a gateway order, the cashier collects, and
// the outcome goes back with "payCallBack" (the server decides by the
// gateway, the page only reports). A water and electricity fee waits while
// property fees are listed. "缴费记录" opens the house's payment history.
// Main thread only.
class KQ_PayListViewController : public KQ_BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public Caller {
public:
    using FeeList = CommunityFeeRequests::FeeList;
    static constexpr int kSections = 3;
    // A server that keeps answering full pages stops here.
    static constexpr int kMaxPagesPerLoad = 50;
    static constexpr ui::Float kHeaderRowHeight = 60;
    static constexpr ui::Float kFeeRowHeight = 70;
    static constexpr const char* kWaterBlockedText = "您有未缴费的物业费";
    static constexpr const char* kNoReplyToast = "网络不太给力哦~~";

    struct Section {
        const char* header;
        const char* image;
        const char* emptyText;
    };
    static constexpr std::array<Section, kSections> kSectionTable = {{
        {"物业费", "property.png", "目前没有待缴物业费信息"},
        {"水电费", "water-elec.png", "目前没有待缴水电费信息"},
        {"其他费用", "other.png", "目前没有待缴其它费用信息"},
    }};

    const std::shared_ptr<CommunityModel>& cmodel() const { return cmodel_; }
    void setCmodel(std::shared_ptr<CommunityModel> model) { cmodel_ = std::move(model); }

    const std::vector<PayTodoModel>& arrayPropertyList() const { return lists_[0]; }
    const std::vector<PayTodoModel>& arrayWaterAEleList() const { return lists_[1]; }
    const std::vector<PayTodoModel>& arrayCustomList() const { return lists_[2]; }
    const std::vector<PayTodoModel>& list(FeeList which) const { return lists_[index(which)]; }
    bool tabOpen(FeeList which) const { return open_[index(which)]; }
    bool tabIsRequest(FeeList which) const { return loaded_[index(which)]; }
    const std::string& payment_rpt_uuid() const { return pendingRptUuid_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestProperty(int page, int number) { requestList(FeeList::Property, page, number); }
    void requestWaterAEle(int page, int number) { requestList(FeeList::WaterAndElectricity, page, number); }
    void requestCustom(int page, int number) { requestList(FeeList::Custom, page, number); }
    void addPropertyRowData(const std::vector<PayTodoModel>& rows) { addRows(FeeList::Property, rows); }
    void addWaterAEleRowData(const std::vector<PayTodoModel>& rows) { addRows(FeeList::WaterAndElectricity, rows); }
    void addCustomRowData(const std::vector<PayTodoModel>& rows) { addRows(FeeList::Custom, rows); }

    // A fee row's "缴费".
    void payClicked(ui::Button& button);
    void payOrder(const PayTodoModel& fee);
    void payVC(const std::string& rptUuid, const std::string& reqJrnNo, const std::string& acceptBizNo);
    // Reloads the expanded list and reports the pending payment ("1" paid,
    // "2" not).
    void payResult(const std::string& status);
    void wxpayFinish(const platform::Notification& notification);
    void conrecordClicked();
    // The wallet-reply handler the page answers though none of its requests
    // uses it.
    void finishLoadData(std::optional<std::string> data, int action) override;

    // The cashier's parameters for the order "pay" placed.
    static platform::Value cashierParameters(const std::string& rptUuid, const std::string& reqJrnNo,
                                             const std::string& acceptBizNo);

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    static std::size_t index(FeeList which) { return static_cast<std::size_t>(which); }
    void requestList(FeeList which, int page, int number, int pagesAsked = 1);
    void addRows(FeeList which, const std::vector<PayTodoModel>& rows);
    void endLoad(FeeList which);
    std::shared_ptr<ui::TableViewCell> headerCell(ui::TableView& table, int section);
    std::shared_ptr<ui::TableViewCell> feeCell(ui::TableView& table, const PayTodoModel& fee);
    std::shared_ptr<ui::TableViewCell> emptyCell(ui::TableView& table, int section);

    std::shared_ptr<CommunityModel> cmodel_;
    std::array<std::vector<PayTodoModel>, kSections> lists_;
    std::array<bool, kSections> open_{true, false, false};
    std::array<bool, kSections> loaded_{false, false, false};
    // Each load of page 1 starts a generation; replies of older loads are dropped.
    std::array<std::uint64_t, kSections> generation_{0, 0, 0};
    std::string pendingRptUuid_;
    std::shared_ptr<ui::TableView> tableview_;
    WalletPaymentReturn::Observer weChatReturns_;
};
