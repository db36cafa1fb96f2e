#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/wallet/wallet_records.h"
#include "app/wallet/yp_order.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/table_view.h"

class YPAddTipView;

// "银行卡": the wallet user's bound cards with their state ("未认证",
// "已认证"), then "添加银行卡". An unverified card starts its verification
// (the 1.01 order, then YPCardValidateVC), a verified one opens its detail;
// a swipe unbinds a card at once. The list loads the wallet user whenever
// it appears with the user stale. The table does not scroll. Main thread
// only.
class ZodOze_CardListVC : public KQ_BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public YPUserInfoDelegate,
                          public YPOrderDelegate,
                          public Caller {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr const char* kVerificationAmount = "1.01";
    static constexpr const char* kPromptText =
        "\n    银行卡认证需要完成一笔1.01元的支付，交易完成后会将支付金额打入您的余额账户。\n    ";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<YPCardModel>& dataArray() const { return dataArray_; }
    const std::optional<YPCardModel>& model() const { return model_; }
    const std::shared_ptr<YPAddTipView>& tipV() const { return tipV_; }
    const std::shared_ptr<YPOrder>& order() const { return YPOrder_; }

    // The verification prompt, and its "下一步": the 1.01 order.
    void renzhengClick();
    void enterAdd();

    void YPUserInfoFinishRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) override;
    void YPOrderCreateByBindingFinish() override;
    void YPOrderCreateByBindingFailed() override;
    void finishLoadData(std::optional<std::string> data, int action) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // The indicator, this screen the wallet user's delegate, the load.
    void load();
    bool isCardRow(const ui::IndexPath& indexPath) const;

    std::shared_ptr<ui::TableView> tableView_;
    std::vector<YPCardModel> dataArray_;
    std::optional<YPCardModel> model_;
    std::shared_ptr<YPAddTipView> tipV_;
    std::shared_ptr<YPOrder> YPOrder_;
};
