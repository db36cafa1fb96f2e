/*
 * Builds and shows a new alert for a message, keeping no reference to it.
 */
#include "app/common/web_page_alert.h"

#include "platform/bundle/localization.h"
#include "platform/ui/alert_view.h"

void showWebPageAlert(const std::string& message) {
    ui::AlertView::create(std::nullopt, message, {}, platform::localizedString("确定"))->show();
}
