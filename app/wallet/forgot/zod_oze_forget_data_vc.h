#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/wallet/wallet_records.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

// "忘记支付密码", the card form: number, holder and identity number of the
// chosen card, compared exactly with the card on record (the first
// difference named in an alert), then checked by the wallet server
// ("/user/checkCardProcess"); its acceptance opens the first password
// step of the card flow. What is typed never reaches the log.
class ZodOze_ForgetDataVC : public KQ_BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public Caller {
public:
    static constexpr const char* kCheckPath = "/user/checkCardProcess";
    static constexpr int kCheckAction = 20;

    explicit ZodOze_ForgetDataVC(YPCardModel card = {});

    void viewDidLoad() override;

    const YPCardModel& YPModel() const { return model_; }
    const std::shared_ptr<ui::TextField>& YPCardNumber() const { return fields_[0]; }
    const std::shared_ptr<ui::TextField>& YPCardOwner() const { return fields_[1]; }
    const std::shared_ptr<ui::TextField>& YPCardOwnerIDCard() const { return fields_[2]; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }

    // "下一步".
    void next();

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    YPCardModel model_;
    std::array<std::shared_ptr<ui::TextField>, 3> fields_;
    std::array<std::shared_ptr<ui::TableViewCell>, 3> cells_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> nextButton_;
};
