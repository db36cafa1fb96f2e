/*
 * Checks how the home folder is chosen, how its subfolders are created and when one home replaces
 * another. The home belongs to the whole process, so tests that change it hold a SandboxHome, and
 * tests that depend on environment variables set them through a helper that restores the old
 * values at the end of the scope. Choosing is tested by comparing returned paths and applying by
 * looking at the disk; the last test joins the two.
 */
#include "platform/store/sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/sandbox_home.h"

namespace fs = std::filesystem;
using platform::Sandbox;

namespace {

// Sets (or unsets) environment variables for one scope.
class ScopedEnv {
public:
    // A nullopt unsets the variable, while an empty string leaves it set but empty. The tests need
    // both cases.
    explicit ScopedEnv(std::map<std::string, std::optional<std::string>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // Copied into a string at once, because the change made next may invalidate the
            // pointer from getenv.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            apply(name, value);
        }
    }
    ~ScopedEnv() {
        // A variable that did not exist was saved as nullopt, so it is unset again instead of
        // being left empty.
        for (const auto& [name, value] : saved_) apply(name, value);
    }

private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST(Sandbox, SetHomeCreatesThePhoneFoldersAndChangesGeneration) {
    SandboxHome home;
    std::string root = home.file("nested/home");
    auto before = Sandbox::generation();
    // The trailing slash must not survive: home() is compared with root without it, and the other
    // paths are built on that.
    ASSERT_TRUE(Sandbox::setHome(root + "/"));
    EXPECT_GT(Sandbox::generation(), before);
    EXPECT_EQ(Sandbox::home(), root);
    EXPECT_EQ(Sandbox::documentsPath(), root + "/Documents");
    EXPECT_EQ(Sandbox::libraryPath(), root + "/Library");
    EXPECT_EQ(Sandbox::cachesPath(), root + "/Library/Caches");
    EXPECT_EQ(Sandbox::tmpPath(), root + "/tmp");
    for (const auto& folder : {Sandbox::documentsPath(), Sandbox::libraryPath(),
                               Sandbox::cachesPath(), Sandbox::tmpPath()}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

TEST(Sandbox, AHomeThatCannotBeMadeKeepsTheOldOne) {
    SandboxHome home;
    ASSERT_TRUE(home.write("plain-file", "x"));
    auto generation = Sandbox::generation();
    // A regular file already has this name, so no folder can be made there. The empty path is
    // refused as well, and neither attempt may change the home or the generation.
    EXPECT_FALSE(Sandbox::setHome(home.file("plain-file")));
    EXPECT_FALSE(Sandbox::setHome(""));
    EXPECT_EQ(Sandbox::home(), home.path());
    EXPECT_EQ(Sandbox::generation(), generation);
}

TEST(Sandbox, RelativeHomeIsMadeAbsolute) {
    SandboxHome home;
    auto cwd = fs::current_path();
    fs::current_path(home.path());
    // The working directory belongs to the whole process, so the result is kept and the directory
    // put back before an assertion can leave the test.
    bool ok = Sandbox::setHome("rel/./home");
    fs::current_path(cwd);
    ASSERT_TRUE(ok);
    // The path was resolved when it was set, so going back to the old directory does not alter it.
    // The "./" is gone as well.
    EXPECT_EQ(Sandbox::home(), home.file("rel/home"));
}

TEST(Sandbox, ChooseHomeOptionBeatsEnvironmentBeatsDefault) {
    struct Case {
        std::vector<const char*> args;
        std::optional<std::string> vimboHome;
        std::string expected;
    };
    // A non-empty --home in either form comes first, then a non-empty VIMBO_HOME, then the
    // default. An option without a usable value falls through: a bare --home with /env/home in the
    // variable gives /env/home.
    const std::vector<Case> cases = {
        {{"Vimbo", "--home", "/opt/a"}, "/env/home", "/opt/a"},
        {{"Vimbo", "--home=/opt/b", "--other"}, "/env/home", "/opt/b"},
        {{"Vimbo", "--verbose"}, "/env/home", "/env/home"},
        {{"Vimbo", "--home"}, "/env/home", "/env/home"},        // option without a value
        {{"Vimbo", "--home="}, "/env/home", "/env/home"},       // empty option
        {{"Vimbo"}, std::string(), "/xdg/data/vimbo"},          // empty variable
        {{"Vimbo"}, std::nullopt, "/xdg/data/vimbo"},
        {{"Vimbo", "--home", "/x", "--home", "/y"}, std::nullopt, "/y"},  // last wins
    };
    for (const auto& c : cases) {
        // XDG_DATA_HOME is fixed as well, so the default is /xdg/data/vimbo whatever the
        // environment of the machine.
        ScopedEnv env({{"VIMBO_HOME", c.vimboHome}, {"XDG_DATA_HOME", "/xdg/data"}});
        EXPECT_EQ(Sandbox::chooseHome(static_cast<int>(c.args.size()), c.args.data()), c.expected)
            << c.args.size() << " args, VIMBO_HOME=" << c.vimboHome.value_or("(unset)");
    }
}

TEST(Sandbox, DefaultHomeIsThePerUserDataFolder) {
    {
        ScopedEnv env({{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}});
        EXPECT_EQ(Sandbox::defaultHome(), "/xdg/vimbo");
    }
    {
        // A relative XDG_DATA_HOME is invalid and ignored.
        ScopedEnv env({{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}});
        EXPECT_EQ(Sandbox::defaultHome(), "/home/u/.local/share/vimbo");
    }
    {
        ScopedEnv env({{"XDG_DATA_HOME", std::nullopt}, {"HOME", "/home/u"}});
        EXPECT_EQ(Sandbox::defaultHome(), "/home/u/.local/share/vimbo");
    }
}

TEST(Sandbox, SetUpAppliesTheRule) {
    SandboxHome home;
    std::string chosen = home.file("from-option");
    // The array holds a pointer into chosen, which therefore has to stay alive and unchanged until
    // setUp returns.
    std::vector<const char*> args{"Vimbo", "--home", chosen.c_str()};
    ScopedEnv env({{"VIMBO_HOME", home.file("from-env")}});
    ASSERT_TRUE(Sandbox::setUp(static_cast<int>(args.size()), args.data()));
    EXPECT_EQ(Sandbox::home(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen + "/Library/Caches"));
    // The candidate that lost must leave no folder behind.
    EXPECT_FALSE(fs::exists(home.file("from-env")));
}
