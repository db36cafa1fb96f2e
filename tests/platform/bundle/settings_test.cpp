/*
 * Reads settings in their layers: the shipped file lowest, then settings.json in the sandbox home,
 * then overrides set in the program. The settings object is shared by the whole process, so the
 * tests put a sandbox home around their changes. A changed file in the same home needs a reload,
 * whereas moving to another home is noticed by the next read.
 */
#include "platform/bundle/settings.h"

#include <gtest/gtest.h>

#include "platform/store/sandbox.h"
#include "tests/support/sandbox_home.h"

using platform::Settings;
using platform::Value;

namespace {

Settings& settings() { return Settings::shared(); }

// The settings that must hold a full URL; the framework's server is checked apart because its
// value has no scheme.
const char* const kServerKeys[] = {"cityServerBase",   "identityServiceBase", "governmentServerBase",
                                   "webServerBase",    "walletServerBase",    "schoolServerBase",
                                   "bikeServerBase"};

// The host part of "scheme://host:port/path".
std::string hostOf(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    // Without a port or path there is no end mark, and the rest of the text is the host.
    auto end = url.find_first_of(":/", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

TEST(Settings, ShippedServerAddressesArePlaceholdersUnderExample) {
    SandboxHome home;
    for (const char* key : kServerKeys) {
        std::string url = settings().string(key);
        std::string host = hostOf(url);
        ASSERT_FALSE(host.empty()) << key << " = " << url;
        EXPECT_TRUE(host.ends_with(".example")) << key << " = " << url;
    }
    // The framework's API server is named by its host and port.
    EXPECT_TRUE(settings().string("frameworkApiHost").ends_with(".example:60002"));
    EXPECT_TRUE(settings().value("noSuchSetting").isAbsent());
    EXPECT_EQ(settings().string("noSuchSetting"), "");
}

TEST(Settings, TheHomeFileOverridesKeyByKey) {
    SandboxHome home;
    // Read before the home file is written, so that it is the shipped value to compare with.
    std::string shippedWeb = settings().string("webServerBase");
    ASSERT_TRUE(home.write("settings.json",
                           R"({"cityServerBase": "http://127.0.0.1:9/city", "timeout": 15})"));
    // The settings were already read for this home, so the new file needs an explicit reload.
    settings().reload();
    EXPECT_EQ(settings().string("cityServerBase"), "http://127.0.0.1:9/city");
    EXPECT_EQ(settings().value("timeout"), Value(15));
    // A number is also readable as text, here without a decimal point.
    EXPECT_EQ(settings().string("timeout"), "15");
    EXPECT_EQ(settings().string("webServerBase"), shippedWeb);
}

TEST(Settings, AMalformedHomeFileLeavesTheShippedValues) {
    SandboxHome home;
    std::string shipped = settings().string("cityServerBase");
    // An unfinished object, a list at the top level and an empty file: none may remove or change a
    // shipped value.
    for (const char* body : {"{\"cityServerBase\": ", "[\"cityServerBase\"]", ""}) {
        ASSERT_TRUE(home.write("settings.json", body));
        settings().reload();
        EXPECT_EQ(settings().string("cityServerBase"), shipped) << body;
    }
}

TEST(Settings, ANewHomeIsReadWithoutAskingForReload) {
    SandboxHome home;
    std::string shipped = settings().string("bikeServerBase");
    ASSERT_TRUE(home.write("other/settings.json", R"({"bikeServerBase": "http://127.0.0.1:1/b"})"));
    // Only the home moves here, with no reload; moving back must drop the other home's value as
    // well.
    ASSERT_TRUE(platform::Sandbox::setHome(home.file("other")));
    EXPECT_EQ(settings().string("bikeServerBase"), "http://127.0.0.1:1/b");
    ASSERT_TRUE(platform::Sandbox::setHome(home.path()));
    EXPECT_EQ(settings().string("bikeServerBase"), shipped);
}

TEST(Settings, OverridesWinUntilRemoved) {
    std::string shipped;
    {
        // The inner block ends this home's life before the next one is made, since both act on the
        // same process-wide home.
        SandboxHome home;
        shipped = settings().string("walletServerBase");
        ASSERT_TRUE(home.write("settings.json", R"({"walletServerBase": "http://home/w"})"));
        settings().reload();
        settings().setOverride("walletServerBase", "http://127.0.0.1:4242/wallet");
        settings().setOverride("extra", Value::array({1, 2}));
        EXPECT_EQ(settings().string("walletServerBase"), "http://127.0.0.1:4242/wallet");
        EXPECT_EQ(settings().value("extra"), Value::array({1, 2}));
        // Removing the override uncovers the home file's value beneath it, not the shipped one.
        settings().removeOverride("walletServerBase");
        EXPECT_EQ(settings().string("walletServerBase"), "http://home/w");
        // Set again and left in place together with "extra", so the next home has overrides to
        // discard.
        settings().setOverride("walletServerBase", "http://127.0.0.1:1/w");
    }
    // A new sandbox home starts without the last test's overrides.
    SandboxHome next;
    EXPECT_EQ(settings().string("walletServerBase"), shipped);
    EXPECT_TRUE(settings().value("extra").isAbsent());
}
