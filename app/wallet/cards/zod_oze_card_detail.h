#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/wallet/wallet_records.h"
#include "platform/ui/alert_view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// A verified card ("云支付"): its bank's logo and name, the masked number,
// and "解除绑定", which asks "确定解除绑定吗？" and unbinds. Any answer marks
// the wallet user stale and pops the screen (only while it is on top).
// Main thread only.
class ZodOze_CardDetail : public KQ_BaseViewController, public ui::AlertViewDelegate, public Caller {
public:
    void setYPModel(YPCardModel card) { YPModel_ = std::move(card); }
    const YPCardModel& YPModel() const { return YPModel_; }

    void viewDidLoad() override;

    const std::shared_ptr<ui::ImageView>& logoView() const { return logoView_; }
    const std::shared_ptr<ui::Label>& bankLabel() const { return bankLabel_; }
    const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<ui::Button>& unbindButton() const { return unbindButton_; }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    YPCardModel YPModel_;
    std::shared_ptr<ui::ImageView> logoView_;
    std::shared_ptr<ui::Label> bankLabel_, numberLabel_;
    std::shared_ptr<ui::Button> unbindButton_;
};
