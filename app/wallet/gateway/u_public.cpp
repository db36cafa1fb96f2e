/*
 * Stateless helpers over the platform's reachability, date and alert classes; the shorter
 * showAlter forwards to the longer one, which builds and shows the alert.
 */
#include "app/wallet/gateway/u_public.h"

#include "platform/date/date_formatter.h"
#include "platform/device/reachability.h"
#include "platform/ui/alert_view.h"

bool uPublic::connectedToNetwork() {
    // Every status other than NotReachable counts as connected.
    return platform::NetworkConditions::status("0.0.0.0") != platform::NetworkStatus::NotReachable;
}

std::string uPublic::getFormateDate() { return platform::DateFormatter("yyyyMMdd").stringForNow(); }

std::string uPublic::getFormateTime() { return platform::DateFormatter("yyyyMMddHHmmss").stringForNow(); }

std::string uPublic::getBundlePath(const std::string& name) { return std::string(kBundle) + name; }

// The empty weak pointer means that no delegate hears of the press.
void uPublic::showAlter(const std::string& title, const std::string& message) { showAlter({}, title, message); }

void uPublic::showAlter(std::weak_ptr<ui::AlertViewDelegate> delegate, const std::string& title,
                        const std::string& message) {
    ui::AlertView::create(title, message, std::move(delegate), std::string("确定"))->show();
}
