// The bicycle-rental entry: the scanner's result, the rider check on the
// bicycle server and the road to the partner's page, the identity form or
// the failure page. No value of the rider is written to the log.
#include "app/common/data_access.h"
#include "app/common/user_utils.h"
#include "app/shell/home/bike_partner.h"
#include "app/shell/home/home_replies.h"
#include "app/shell/kq_main_center2_view_controller.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/text/percent_escape.h"
#include "platform/text/utf16.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"

void KQ_MainCenter2ViewController::bikeCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                                                    const std::string& code) {
    scannerFinished(scanner, code);
}

void KQ_MainCenter2ViewController::YPQRCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                                                    const std::string& code) {
    scannerFinished(scanner, code);
}

void KQ_MainCenter2ViewController::scannerFinished(const std::shared_ptr<ui::ViewController>& scanner,
                                                   const std::string& code) {
    // The scanner leaves first and without animation, so this page is back on top for the alert
    // below and for topsItsStack when the reply comes.
    if (scanner)
        if (auto navigation = scanner->navigationController()) navigation->popViewController(false);
    // The length counts UTF-16 units, so a character outside the basic plane counts as two. A code
    // of another length is shown as the alert's title and goes no further: QRCode_ keeps its
    // earlier value and no request is sent.
    if (platform::utf16Length(code) != kBikeCodeLength) {
        auto alert = std::make_shared<ui::AlertView>(code, std::nullopt, std::weak_ptr<ui::AlertViewDelegate>(),
                                                     std::optional<std::string>("确定"), std::vector<std::string>{});
        alert->show();
        return;
    }
    // Kept in a member because riderChecked receives only the reply's body and reads the code from
    // here.
    QRCode_ = code;
    const std::string phone = UserUtils::userInfo().phone.value_or("");
    // Has to come before the request, which carries the phone in its body.
    BikePartner::hideFromLog({code, phone});
    DataAccess::instance().getDataWithURL(
        platform::Settings::shared().string(kBikeServerSetting) + std::string(kRiderPath),
        "phone=" + platform::escapeFormValue(phone), self(), kRiderAction);
}

void KQ_MainCenter2ViewController::riderChecked(const std::optional<std::string>& body) {
    auto rider = HomeReplies::rider(body);
    if (!rider) return;
    BikePartner::hideFromLog({rider->realName, rider->certNo, rider->phone});
    // The reply may come after the user has moved to another page; then nothing is pushed.
    if (!topsItsStack("the rider check's page")) return;
    auto& openers = ScreenOpeners::shared();
    const std::string code = QRCode_.value_or("");
    // A rider on file goes straight to the partner's page, whatever the count of checks. For
    // others the limit itself still passes: times equal to kMaxDailyChecks opens the identity
    // form, one more opens the failure page.
    if (rider->onFile) {
        ScreenOpeners::WebModule page{BikePartner::pageAddress(rider->realName, rider->certNo, rider->phone, code),
                                      kBikeTitle, ScreenOpeners::WebModule::Mode::Bike};
        pushScreen(ScreenOpeners::make(openers.webModule, "WebModlesVC", page), true);
    } else if (rider->times > kMaxDailyChecks) {
        pushScreen(ScreenOpeners::make(openers.bikeFailed, "BikeFailedVC"), false);
    } else {
        pushScreen(ScreenOpeners::make(openers.bikeValidate, "BikeValidateVC", code, rider->realName, rider->certNo),
                   false);
    }
}
