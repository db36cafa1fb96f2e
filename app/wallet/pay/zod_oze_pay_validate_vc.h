#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/wallet/password/zod_oze_password_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/value/value.h"

// "付款": a merchant's pushed request paid from the balance. It shows the
// merchant and the amounts (the order and discount rows only when the two
// amount texts differ), takes the six-digit payment password and pays the
// order. Leaving by the back button closes the order first; a paid order
// leads to the success page, which returns to the screen that was on top
// when the request arrived. Main thread only.
class ZodOze_payValidateVC : public KQ_BaseViewController, public ZodOzePasswordComplete, public Caller {
public:
    static constexpr const char* kPayPath = "/pay/payOfBalanceProcess";
    static constexpr int kPayAction = 7;
    static constexpr const char* kNoPassword = "请输入密码";

    const platform::Value& dataDic() const { return dataDic_; }
    void setDataDic(platform::Value request) { dataDic_ = std::move(request); }
    // The last complete entry; empty until one.
    const std::string& password() const { return password_; }
    const std::shared_ptr<ZodOzePasswordView>& passwordV() const { return passwordV_; }
    const std::shared_ptr<ui::Button>& payButton() const { return payButton_; }
    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    // The order and discount rows ("订单金额", "优惠金额") shown.
    bool showsDiscount() const { return showsDiscount_; }
    // The discount row's text, "%.2f" of txAmt - discAmt in cents.
    const std::string& discountText() const { return discountText_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // The back button: the order closed, then the screen below.
    void back() override;
    // "立即支付".
    void payClick();

    void zodozePasswordCompleteWithPassword(const std::string& password) override;
    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    std::string member(const char* key) const { return dataDic_[key].stringValue(); }
    void addRow(ui::Float y, const std::string& name, const std::string& value, bool amount);

    platform::Value dataDic_ = platform::Value::object();
    std::string password_;
    bool showsDiscount_ = false;
    std::string discountText_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ZodOzePasswordView> passwordV_;
    std::shared_ptr<ui::Button> payButton_;
};
