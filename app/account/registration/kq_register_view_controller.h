#pragma once

#include <memory>
#include <string>

#include "app/account/phone/kq_sections_view_controller.h"
#include "app/account/phone_number_step.h"

namespace ui {
class LinkLabel;
class TextField;
class TextFieldDelegate;
}  // namespace ui

// Registration step 1: the mobile number must be free ("isunique") and an
// SMS code is sent to it; the footer says that going on accepts the service
// agreement, whose title opens the agreement page. The calling code and
// country come from the device's region. The country row (with the picker
// behind it) is built but, as the table has only the number's row, never
// shown.
class KQ_RegisterViewController : public PhoneNumberStepViewController, public KQ_SectionsViewControllerDelegate {
public:
    static constexpr ui::Float kFooterHeight = 90;
    // The footer's text with its one link, and the link's page.
    static constexpr const char* kAgreementLead = "为验证身份,我们将会发送短信验证码到您的手机点击“下一步” 代表已阅读并同意";
    static constexpr const char* kAgreementTitle = "《Vimbo软件许可及服务协议》";

    KQ_RegisterViewController();
    ~KQ_RegisterViewController() override;

    void viewDidLoad() override;
    // Also lays the table out at (0, 0), the screen's width by the view's height.
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<RigsterModel>& country() const { return country_; }
    const std::shared_ptr<ui::View>& frRowView() const { return frRowView_; }
    const std::shared_ptr<ui::TextField>& codeInputbox() const { return codeInputbox_; }
    const std::shared_ptr<ui::TextField>& areaInputbox() const { return areaInputbox_; }
    const std::shared_ptr<ui::LinkLabel>& agreementLabel() const { return agreementLabel_; }

    // The country row's control: presents the picker.
    void showSectionsPicker();
    // The picker's answer.
    void setSecondData(const RigsterModel& model) override;
    // The agreement link: pushes the web page for `address`.
    void openAgreement(const std::string& address);

    // The device region's calling code and name (the code "" when the
    // region is not in KTTool's table).
    static std::pair<std::string, std::string> deviceCountry();

protected:
    std::string screenTitle() const override { return "注册"; }
    std::optional<std::string> errorForPhoneCheck(PhoneCheck check) const override;
    void codeSent(const std::string& digits, const std::string& formatted) override;
    ui::Float footerHeight() const override { return kFooterHeight; }
    std::shared_ptr<ui::View> footerView() override { return footer_; }

private:
    void buildCountryRow();
    void buildFooter();

    std::shared_ptr<RigsterModel> country_;
    std::shared_ptr<ui::View> frRowView_;
    std::shared_ptr<ui::TextField> codeInputbox_;
    std::shared_ptr<ui::TextField> areaInputbox_;
    // The two boxes' delegate: they only show, and never begin editing.
    std::shared_ptr<ui::TextFieldDelegate> showOnly_;
    std::shared_ptr<ui::View> footer_;
    std::shared_ptr<ui::LinkLabel> agreementLabel_;
};
