/*
 * Builds the country row and the agreement footer around the phone number step it extends, then
 * hands the registration on to the SMS code screen. One record, country_, runs through the screen:
 * viewDidLoad creates it from the device's region, setSecondData replaces it with the picker's
 * choice, and codeSent adds the number and passes it to the next screen. The base class's hooks
 * supply the error wording and the next step. Handlers given to controls and labels hold the
 * screen weakly, since the screen owns those views.
 */
#include "app/account/registration/kq_register_view_controller.h"

#include "app/account/city_server.h"
#include "app/account/phone/mobile_phone_format_text_field.h"
#include "app/account/registration/kq_mobilen_num_identifying_view_controller.h"
#include "app/common/kt_tool.h"
#include "app/common/web_page_screens.h"
#include "platform/date/locale_region.h"
#include "platform/text/utf16.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/link_label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace {

// Ends editing as soon as a country box would begin it: the boxes only show.
class ShowOnlyFields : public ui::TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(ui::TextField&) override { return false; }
};

}  // namespace

KQ_RegisterViewController::KQ_RegisterViewController() = default;
KQ_RegisterViewController::~KQ_RegisterViewController() = default;

std::pair<std::string, std::string> KQ_RegisterViewController::deviceCountry() {
    const std::string region = platform::currentRegionCode();
    // The region code is the key into the table; an entry that is not a string is treated like a
    // missing one and gives an empty calling code, while the display name is still returned.
    const platform::Value& code = KTTool::getLocalCodes()[region];
    return {code.isString() ? code.stringValue() : std::string(), platform::regionDisplayName(region)};
}

void KQ_RegisterViewController::viewDidLoad() {
    country_ = std::make_shared<RigsterModel>();
    // The row comes first because it creates the two boxes that the setText calls below write to.
    buildCountryRow();
    const auto [code, name] = deviceCountry();
    country_->areaCode = code;
    country_->countryName = name;
    // An empty calling code leaves just "+" in the box.
    codeInputbox_->setText("+" + code);
    areaInputbox_->setText(name);
    // footerView() returns footer_ as it stands, which is null until this call, so the footer is
    // built before the base's viewDidLoad runs and can ask for it.
    buildFooter();
    PhoneNumberStepViewController::viewDidLoad();
}

void KQ_RegisterViewController::viewWillAppear(bool animated) {
    PhoneNumberStepViewController::viewWillAppear(animated);
    // Set after the base call, so that this frame stands over one the base may set while
    // appearing.
    table()->setFrame(ui::Rect(0, 0, ui::Screen::main().bounds().width(), view()->bounds().height()));
}

void KQ_RegisterViewController::buildCountryRow() {
    // 20 points are left free on both sides: a screen 375 wide gives a row of 335.
    const ui::Float width = ui::Screen::main().bounds().width() - 40;
    frRowView_ = std::make_shared<ui::View>(ui::Rect(20, 13, width, 44));
    frRowView_->layer().setBorderWidth(1);
    frRowView_->layer().setBorderColor(ui::Color::rgb(194, 194, 194));
    frRowView_->layer().setCornerRadius(5);
    frRowView_->setClipsToBounds(true);
    showOnly_ = std::make_shared<ShowOnlyFields>();
    codeInputbox_ = std::make_shared<ui::TextField>(ui::Rect(0, 0, 80, 44));
    codeInputbox_->setFont(ui::Font::systemFont(16));
    codeInputbox_->setTextAlignment(ui::TextAlignment::Center);
    // Both boxes start with a fixed country; viewDidLoad overwrites it with the device's as soon
    // as the row is built.
    codeInputbox_->setText("+86");
    codeInputbox_->setDelegate(showOnly_);
    frRowView_->addSubview(codeInputbox_);
    auto forward = ui::Image::named("forward.png");
    // A missing image counts as zero width, so the country box takes its room. With a row of 335
    // and an image 10 wide the box is 335 - 80 - 10 - 16 = 229 wide and ends at 309; the arrow
    // spans 317 to 327, with 8 points free on either side.
    const ui::Float forwardWidth = forward ? forward->size().width : 0;
    areaInputbox_ = std::make_shared<ui::TextField>(ui::Rect(80, 0, width - 80 - forwardWidth - 16, 44));
    areaInputbox_->setFont(ui::Font::systemFont(16));
    areaInputbox_->setTextAlignment(ui::TextAlignment::Center);
    areaInputbox_->setText("中国");
    areaInputbox_->setDelegate(showOnly_);
    frRowView_->addSubview(areaInputbox_);
    auto arrow = std::make_shared<ui::ImageView>(forward);
    const ui::Size size = arrow->frame().size;
    arrow->setFrame(ui::Rect(areaInputbox_->frame().maxX() + 8, (44 - size.height) / 2, size.width, size.height));
    frRowView_->addSubview(arrow);
    // A clear control over the country box and the arrow takes their taps, as the box itself
    // refuses editing. It is added last so that it lies on top; the first 80 points, the calling
    // code, stay outside it.
    auto opener = std::make_shared<ui::Control>(ui::Rect(80, 0, width - 80, 44));
    opener->setBackgroundColor(ui::Color::clear());
    // A strong capture would let the screen keep itself alive through frRowView_ and this control.
    std::weak_ptr<KQ_RegisterViewController> weak = sharedAs<KQ_RegisterViewController>();
    opener->addTarget(
        sharedAs<KQ_RegisterViewController>(), [weak] {
            if (auto self = weak.lock()) self->showSectionsPicker();
        },
        ui::ControlEvents::TouchUpInside);
    frRowView_->addSubview(opener);
}

void KQ_RegisterViewController::buildFooter() {
    const ui::Float screenWidth = ui::Screen::main().bounds().width();
    footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), kFooterHeight));
    agreementLabel_ = std::make_shared<ui::LinkLabel>(ui::Rect(20, 10, screenWidth - 40, kFooterHeight));
    agreementLabel_->setBackgroundColor(ui::Color::white());
    agreementLabel_->setNumberOfLines(0);
    agreementLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    agreementLabel_->setFont(ui::Font::systemFont(14));
    agreementLabel_->setTextColor(ui::Color::rgb(153, 153, 153));
    const std::string lead = kAgreementLead;
    const std::string title = kAgreementTitle;
    const std::string address = CityServer::address(CityServer::kAgreementPagePath);
    // The link's range counts UTF-16 units, not the bytes of the std::string: the title is 16
    // units long but 38 bytes in UTF-8. It starts at the lead's length, so lead and title must be
    // joined in this order with nothing between them.
    agreementLabel_->setText(lead + title, {{ui::Range(platform::utf16Length(lead), platform::utf16Length(title)), address}});
    std::weak_ptr<KQ_RegisterViewController> weak = sharedAs<KQ_RegisterViewController>();
    agreementLabel_->setLinkHandler([weak](const std::string& link) {
        if (auto self = weak.lock()) self->openAgreement(link);
    });
    footer_->addSubview(agreementLabel_);
}

void KQ_RegisterViewController::openAgreement(const std::string& address) {
    clickHideKeyborad();
    auto page = std::make_shared<KQ_WebViewController>(address);
    page->setIsHideBottom(true);
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}

// The picker reports back through the delegate set here, which ends in setSecondData; the delegate
// has to be in place before the picker is presented.
void KQ_RegisterViewController::showSectionsPicker() {
    auto picker = std::make_shared<KQ_SectionsViewController>();
    picker->setDelegate(std::static_pointer_cast<KQ_SectionsViewControllerDelegate>(sharedAs<KQ_RegisterViewController>()));
    picker->setIsPresent(true);
    presentViewController(picker, true);
}

// Stores a copy, so that codeSent's later writes do not reach the picker's model. The whole record
// is replaced, including any number stored earlier; codeSent writes the number again before the
// record is passed on.
void KQ_RegisterViewController::setSecondData(const RigsterModel& model) {
    country_ = std::make_shared<RigsterModel>(model);
    codeInputbox_->setText("+" + model.areaCode);
    areaInputbox_->setText(model.countryName);
}

std::optional<std::string> KQ_RegisterViewController::errorForPhoneCheck(PhoneCheck check) const {
    switch (check) {
        case PhoneCheck::Taken: return "该手机已被注册";
        case PhoneCheck::CheckFailed: return "验证失败";
        // A free number needs no message, and a missing reply gets none from here either. Both
        // cases are listed rather than left to a default, so that a compiler can warn when
        // PhoneCheck gains a value.
        case PhoneCheck::Free:
        case PhoneCheck::NoReply: break;
    }
    return std::nullopt;
}

void KQ_RegisterViewController::codeSent(const std::string& digits, const std::string& formatted) {
    country_->formatPhone = formatted;
    country_->phone = digits;
    auto next = std::make_shared<KQ_MobilenNumIdentifyingViewController>();
    // The next screen gets the same object, not a copy, so a change made on either side is seen by
    // the other. The number must be in it before the push.
    next->setRigsterModel(country_);
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
