#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/wallet/yp_order.h"
#include "app/wallet/yp_qr_code_delegate.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/alert_view.h"

class UIImageViewCustom;
namespace ui {
class ImageView;
}

// The wallet's front page ("云支付"): a banner and four tiles ("扫一扫",
// "付款码", "我的财富", "缴  费"). It loads the wallet user while no balance
// record is held and leaves when the wallet cannot be reached; a scanned
// code of 4 or 6 comma-separated fields opens the merchant payment.
// Main thread only.
class ZodOze_mainVC : public KQ_BaseViewController,
                      public YPUserInfoDelegate,
                      public YPOrderDelegate,
                      public YPQRCodeDelegate,
                      public ui::AlertViewDelegate,
                      public Caller {
public:
    static constexpr ui::Float kTileWidth = 64;
    static constexpr ui::Float kTileHeight = 80;
    static constexpr ui::Float kTilesBelowBanner = 32;
    static constexpr const char* kUnreachable = "账户登录失败，请稍后再试";
    static constexpr const char* kUnknownCode = "无法识别二维码";
    static constexpr const char* kActivityPath = "/act/get";
    static constexpr int kActivityAction = 14;

    const std::string& yunTitle() const { return yunTitle_; }
    void setYunTitle(std::string title) { yunTitle_ = std::move(title); }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    bool isActivity() const { return isActivity_; }
    const std::string& isActivityType() const { return isActivityType_; }
    const std::shared_ptr<ui::AlertView>& alertView() const { return alertView_; }
    const std::shared_ptr<ui::ImageView>& bannerView() const { return banner_; }
    // Tiles 0 to 3, left to right.
    const std::shared_ptr<UIImageViewCustom>& tile(int index) const { return tiles_.at(static_cast<std::size_t>(index)); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Tile actions.
    void pressAction();
    void payDetaliAction();
    void userDetaliAction();
    void jiaofeiClick();

    void loadPayInfo();
    void hideToast();
    // "/act/get" with the type; the reply only hides the indicator.
    void doActivityWithString(const std::string& type);
    // A verification order of 2.00 paid on the cloud-pay page without card
    // data, then the wallet user loaded again; no control starts it.
    void enterAdd();
    const std::shared_ptr<YPOrder>& order() const { return YPOrder_; }
    void YPOrderCreateByBindingFinish() override;
    void YPOrderCreateByBindingFailed() override;

    void YPQRCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                          const std::string& code) override;
    void YPUserInfoFinishRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    std::shared_ptr<YPOrder> YPOrder_;
    void styleBar();
    void push(const std::shared_ptr<ui::ViewController>& screen, bool animated = true);

    std::string yunTitle_;
    int type_ = 0;
    bool isActivity_ = false;
    std::string isActivityType_;
    std::shared_ptr<ui::AlertView> alertView_;
    std::shared_ptr<ui::ImageView> banner_;
    std::array<std::shared_ptr<UIImageViewCustom>, 4> tiles_;
};
