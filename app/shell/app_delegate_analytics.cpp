// AppDelegate(Analytics): usage analytics for the release build only.
#include "app/shell/app_delegate.h"

#include "platform/analytics/analytics_service.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"

namespace {

constexpr std::string_view kAnalyticsAppKeySetting = "analyticsAppKey";
constexpr std::string_view kReleaseBundleIdentifierSetting = "releaseBundleIdentifier";
constexpr int kReportPolicy = 1;
constexpr const char* kChannel = "ios";

}  // namespace

void AppDelegate::setupAnalytics() {
    auto& settings = platform::Settings::shared();
    const std::string release = settings.string(kReleaseBundleIdentifierSetting);
    // Other bundles (test and in-house builds) report nothing; their page
    // views then go nowhere.
    if (release.empty() || bundle_.bundleIdentifier() != release) return;
    auto& analytics = platform::AnalyticsService::shared();
    analytics.start(settings.string(kAnalyticsAppKeySetting), kReportPolicy, kChannel);
    analytics.setAppVersion(bundle_.infoValue("CFBundleShortVersionString").stringValue());
    analytics.setLogEnabled(false);
}
