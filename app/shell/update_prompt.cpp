#include "app/shell/update_prompt.h"

#include <optional>
#include <utility>

#include "app/common/address_origin.h"
#include "platform/log/log.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/application.h"

std::string versionOrZero(std::string version) { return version.empty() ? "0" : version; }

std::shared_ptr<ui::AlertView> makeUpdateAlert(std::string_view title, std::weak_ptr<ui::AlertViewDelegate> delegate,
                                               bool forced, int tag) {
    auto alert = ui::AlertView::create(std::string(title), std::string("检测到新版本, 立即更新"), std::move(delegate),
                                       forced ? std::nullopt : std::optional<std::string>("取消"), {"确定"});
    alert->setTag(tag);
    return alert;
}

void openDownloadAddress(const std::string& address) {
    if (address.empty()) return;
    const std::string escaped = platform::escapeAddress(address);
    auto origin = addressOrigin(escaped);
    if (!origin || (origin->scheme != "http" && origin->scheme != "https")) {
        platform::logWarning("the download address is not a web address; not opened: " + escaped);
        return;
    }
    ui::Application::shared().openURL(escaped);
}
