/*
 * Looks up texts in the shipped string table and in tables written to a sandbox bundle. The
 * bundle's localisation picks the folder and an optional table name picks the file in it; a key
 * that yields no text is returned itself, so a caller has something to show.
 */
#include "platform/bundle/localization.h"

#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "tests/support/sandbox_home.h"

using platform::Bundle;
using platform::LocalizedStrings;
using platform::localizedString;

TEST(Localization, ShippedTableGivesChineseTextsAndFallsBackToTheKey) {
    EXPECT_EQ(localizedString("ok"), "确定");
    EXPECT_EQ(localizedString("sure"), "确定");
    EXPECT_EQ(localizedString("prompt"), "提示");
    EXPECT_EQ(localizedString("app_name"), "Vimbo");
    EXPECT_EQ(localizedString("no_such_key"), "no_such_key");
    EXPECT_EQ(localizedString(""), "");
}

TEST(Localization, TablesAreReadFromTheBundlesLocalisation) {
    SandboxHome home;
    ASSERT_TRUE(home.write("res/Info.json", R"({"CFBundleDevelopmentRegion": "en"})"));
    ASSERT_TRUE(home.write("res/en.lproj/Localizable.json",
                           R"({"ok": "OK", "count": 3, "empty": ""})"));
    ASSERT_TRUE(home.write("res/en.lproj/Errors.json", R"({"ok": "Fine"})"));
    ASSERT_TRUE(home.write("res/en.lproj/Broken.json", R"({"ok": )"));
    Bundle bundle(home.file("res"));
    EXPECT_EQ(bundle.localization(), "en");
    EXPECT_EQ(bundle.localizedString("ok"), "OK");
    // An empty text is a real translation and does not fall back to the key.
    EXPECT_EQ(bundle.localizedString("empty"), "");
    EXPECT_EQ(bundle.localizedString("count"), "count");  // not a text
    EXPECT_EQ(bundle.localizedString("ok", "Errors"), "Fine");
    // A table that cannot be parsed behaves like a missing one.
    EXPECT_EQ(bundle.localizedString("ok", "Broken"), "ok");
    EXPECT_EQ(bundle.localizedString("ok", "Missing"), "ok");
    // The path would lead to the Errors table, whose text is "Fine"; getting the key back shows
    // that a table name may not contain a path.
    EXPECT_EQ(bundle.localizedString("ok", "../en.lproj/Errors"), "ok");
}

TEST(Localization, LoadReportsWhetherATableWasRead) {
    SandboxHome home;
    ASSERT_TRUE(home.write("t.json", R"({"a": "甲", "b": null})"));
    ASSERT_TRUE(home.write("list.json", R"(["a"])"));
    LocalizedStrings table = LocalizedStrings::load(home.file("t.json"));
    EXPECT_TRUE(table.loaded());
    // The null under "b" is no text, so it is neither counted nor found.
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.lookup("a"), "甲");
    EXPECT_EQ(table.lookup("b"), std::nullopt);
    // Valid JSON is not enough: the top level must be an object.
    EXPECT_FALSE(LocalizedStrings::load(home.file("list.json")).loaded());
    EXPECT_FALSE(LocalizedStrings::load(home.file("none.json")).loaded());
}
