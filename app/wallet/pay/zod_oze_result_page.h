#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// The end of a payment or recharge, "支付结果": a picture, a line and a
// button that returns down the stack to YPBackToVC, or, without one, to the
// wallet user's QRCodeVC. With neither on the stack the button pops just
// this page. The back button always pops just this page. Main thread only.
class ZodOze_ResultPage : public KQ_BaseViewController {
public:
    void viewDidLoad() override;

    // Held weakly: the page sits above it on the same stack.
    std::shared_ptr<ui::ViewController> YPBackToVC() const { return YPBackToVC_.lock(); }
    void setYPBackToVC(const std::shared_ptr<ui::ViewController>& screen) { YPBackToVC_ = screen; }

    // The button's action.
    void nextClick();

    const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }

protected:
    virtual const char* picture() const = 0;
    virtual std::string text() const = 0;
    virtual const char* buttonTitle() const = 0;

private:
    std::weak_ptr<ui::ViewController> YPBackToVC_;
    std::shared_ptr<ui::ImageView> pictureView_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::Button> nextButton_;
};

// The success page: YPContent under "YP_Succcess", "完  成".
class ZodOze_CompleteVC : public ZodOze_ResultPage {
public:
    static constexpr const char* kPicture = "YP_Succcess";

    const std::string& YPContent() const { return YPContent_; }
    void setYPContent(std::string content) { YPContent_ = std::move(content); }
    // Pops to the stack's root.
    void backToMain();

protected:
    const char* picture() const override { return kPicture; }
    std::string text() const override { return YPContent_; }
    const char* buttonTitle() const override { return "完  成"; }

private:
    std::string YPContent_;
};

// The failure page: "支付失败" under "YP_Failed", "确定".
class ZodOze_FailedVC : public ZodOze_ResultPage {
public:
    static constexpr const char* kPicture = "YP_Failed";

protected:
    const char* picture() const override { return kPicture; }
    std::string text() const override { return "支付失败"; }
    const char* buttonTitle() const override { return "确定"; }
};
