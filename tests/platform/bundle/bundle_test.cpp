/*
 * Checks how a bundle reads its Info.json and turns resource names into paths, first on the
 * application's own bundle and then on small folders written in a sandbox home. A lookup joins
 * name and extension, tries the folder itself and its localisation, and gives nothing for a name
 * that leads out of the folder. The last test changes the process environment and puts it back.
 */
#include "platform/bundle/bundle.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/sandbox_home.h"

using platform::Bundle;

TEST(Bundle, MainBundleCarriesTheApplicationInfo) {
    const Bundle& main = Bundle::main();
    EXPECT_EQ(main.bundleIdentifier(), "com.morvane.vimbo");
    EXPECT_EQ(main.infoValue("CFBundleDisplayName").asString(), "Vimbo");
    auto version = main.infoValue("CFBundleShortVersionString").asString();
    ASSERT_TRUE(version);
    // Two dots mean a version of three parts, such as 1.2.3; the value itself may change freely.
    EXPECT_EQ(std::count(version->begin(), version->end(), '.'), 2) << *version;
    EXPECT_TRUE(main.infoValue("CFBundleVersion").isString());
    EXPECT_TRUE(main.infoValue("NoSuchKey").isAbsent());
    EXPECT_EQ(main.localization(), "zh-Hans");
    EXPECT_TRUE(main.pathForResource("settings", "json"));
    EXPECT_TRUE(main.pathForResource("Info.json"));
}

class BundleResources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.write("res/Info.json", R"({"CFBundleIdentifier": "x.y"})"));
        ASSERT_TRUE(home_.write("res/logo.png", "png"));
        ASSERT_TRUE(home_.write("res/archive.tar.gz", "gz"));
        ASSERT_TRUE(home_.write("res/ZKVimbo.bundle/close.png", "close"));
        ASSERT_TRUE(home_.write("res/zh-Hans.lproj/welcome.html", "欢迎"));
        // It lies beside the resource folder, so the names in the table that climb out point at a
        // real file. Their empty results then show a refusal and not just a missing file.
        ASSERT_TRUE(home_.write("outside.txt", "secret"));
    }
    std::string res(const std::string& name) const { return home_.file("res/" + name); }

    SandboxHome home_;
};

TEST_F(BundleResources, FindsResourcesInEveryNamingForm) {
    Bundle bundle(home_.file("res/"));
    // The trailing slash given to the constructor is dropped, so joined paths get a single
    // separator.
    EXPECT_EQ(bundle.resourcePath(), home_.file("res"));
    EXPECT_EQ(bundle.bundleIdentifier(), "x.y");
    struct Case {
        std::string name, ext;
        std::optional<std::string> expected;
    };
    // A dot in the name does not make the rest an extension: "archive.tar" with "gz" is
    // "archive.tar.gz". A dot leading the extension is not doubled, and a folder can be found like
    // a file, though not when the name ends in a slash.
    const std::vector<Case> cases = {
        {"logo", "png", res("logo.png")},
        {"logo", ".png", res("logo.png")},
        {"logo.png", "", res("logo.png")},
        {"archive.tar", "gz", res("archive.tar.gz")},
        {"ZKVimbo.bundle/close", "png", res("ZKVimbo.bundle/close.png")},
        {"ZKVimbo.bundle/close.png", "", res("ZKVimbo.bundle/close.png")},
        {"ZKVimbo", "bundle", res("ZKVimbo.bundle")},
        {"welcome", "html", res("zh-Hans.lproj/welcome.html")},  // from the localisation
        {"logo", "jpg", std::nullopt},
        {"missing", "", std::nullopt},
        {"", "", std::nullopt},
        {"../outside", "txt", std::nullopt},
        {"ZKVimbo.bundle/../../outside.txt", "", std::nullopt},
        {home_.file("outside.txt"), "", std::nullopt},
        {"ZKVimbo.bundle/", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundle.pathForResource(c.name, c.ext), c.expected) << c.name << " / " << c.ext;
    }
}

TEST_F(BundleResources, AFolderWithoutInfoGivesEmptyInfo) {
    Bundle bundle(home_.file("Documents"));
    // The info is an empty object and not absent, so lookups in it still work and give their
    // defaults.
    EXPECT_TRUE(bundle.infoDictionary().isObject());
    EXPECT_EQ(bundle.bundleIdentifier(), "");
    EXPECT_EQ(bundle.localization(), "zh-Hans");
    ASSERT_TRUE(home_.write("bad/Info.json", "[1, 2"));
    // An unfinished JSON text counts as no info at all: nothing of its readable start is kept.
    EXPECT_EQ(Bundle(home_.file("bad")).infoDictionary().count(), 0u);
}

TEST_F(BundleResources, TheEnvironmentVariableChoosesTheResourceFolder) {
    const char* old = std::getenv("VIMBO_RESOURCES");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the old
    // pointer is only compared with null.
    std::string saved = old ? old : "";
    ::setenv("VIMBO_RESOURCES", res("").c_str(), 1);
    std::string chosen = Bundle::locateResources();
    ::unsetenv("VIMBO_RESOURCES");
    std::string fallback = Bundle::locateResources();
    // A variable that was unset stays unset; restoring it as an empty text would be a different
    // state.
    if (old) ::setenv("VIMBO_RESOURCES", saved.c_str(), 1);

    // The variable's value comes back as it was given, with its trailing slash.
    EXPECT_EQ(chosen, res(""));
    // Without it: a resources folder holding Info.json near the executable,
    // or the source tree's.
    EXPECT_TRUE(std::filesystem::is_regular_file(fallback + "/Info.json")) << fallback;
}
