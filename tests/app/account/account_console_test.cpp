// A new user's account roads through the built program's console, against a
// stateful city server on loopback: the password reset of a known resident
// followed by a login, and a registration that ends in the logged-in frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/value/value.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/program_runner.h"
#include "tests/support/sandbox_home.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The city server's account servlets with a little state: residents by
// phone, the last SMS code sent to each number (always the next of a known
// series, so a script can type it), and the request fields it saw.
class AccountServer {
public:
    struct Resident {
        std::string password;
        std::string userid;
        std::string account;
        std::string messagingPassword;
    };

    AccountServer() {
        residents_["13800000001"] = {"s3cret", "501", "10001", "im-pw"};
        server.route("POST", "/city/city/kqmuser.cw", [this](const FakeHttpRequest& r) { return user(r); });
        server.route("POST", "/city/vurizado/mobile/wapuser.cw", [this](const FakeHttpRequest& r) { return wap(r); });
        server.route("POST", "/city/city/kqmuserlink.cw", FakeHttpReply::json(R"({"result":"1"})"));
        identity.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"0"}})"));
    }

    std::string settings() const {
        return "{\"cityServerBase\": \"" + server.baseUrl() + "/city\", \"identityServiceBase\": \"" +
               identity.baseUrl() + "/ca\"}";
    }
    // The code the next "getcode" sends.
    static std::string codeNumber(int n) { return std::to_string(246800 + n); }

    std::optional<Resident> resident(const std::string& phone) {
        std::lock_guard lock(mutex_);
        auto found = residents_.find(phone);
        if (found == residents_.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::string> lastField(const std::string& operation, const std::string& name) {
        std::lock_guard lock(mutex_);
        auto found = lastFields_.find(operation + "/" + name);
        if (found == lastFields_.end()) return std::nullopt;
        return found->second;
    }

    FakeHttpServer server;
    FakeHttpServer identity;

private:
    static FakeHttpReply answer(platform::Value body) { return FakeHttpReply::json(body.toJSON()); }
    static std::string operation(const FakeHttpRequest& r) { return r.query.substr(r.query.find('=') + 1); }
    static std::string field(const FakeHttpRequest& r, const char* name) { return r.formField(name).value_or(""); }

    FakeHttpReply record(const Resident& who, const std::string& phone) {
        return answer(platform::Value::object({
            {"result", "0"},
            {"model.pkid", who.userid},
            {"model.user_account", who.account},
            {"model.user_phone", phone},
            {"model.hxusername", who.account},
            {"model.hxuserpasswd", who.messagingPassword},
            {"model.token", "t-" + who.userid},
            {"model.version", "1.0.0"},
            {"model.lowestversionno", "1.0.0"},
        }));
    }

    FakeHttpReply user(const FakeHttpRequest& r) {
        std::lock_guard lock(mutex_);
        const std::string op = operation(r);
        for (const auto& f : r.formFields) lastFields_[op + "/" + f.name] = f.value;
        const std::string phone = field(r, "model.user_phone");
        if (op == "isunique") {
            if (residents_.count(phone)) return answer(platform::Value::object({{"result", "1"}, {"message", "该手机号已注册"}}));
            return answer(platform::Value::object({{"result", "0"}}));
        }
        if (op == "getcode") {
            codes_[phone] = codeNumber(++sent_);
            return answer(platform::Value::object({{"result", "0"}}));
        }
        if (op == "setpassword") {
            auto found = residents_.find(phone);
            if (found == residents_.end()) return answer(platform::Value::object({{"result", "1"}, {"message", "用户不存在"}}));
            found->second.password = field(r, "model.user_pwd");
            return answer(platform::Value::object({{"result", "0"}}));
        }
        if (op == "saveuser") {
            if (residents_.count(phone)) return answer(platform::Value::object({{"result", "1"}, {"message", "该手机已被注册"}}));
            const std::string id = std::to_string(600 + residents_.size());
            Resident created{field(r, "model.user_pwd"), id, "2" + phone.substr(phone.size() - 4), "im-" + id};
            residents_[phone] = created;
            return record(created, phone);
        }
        if (op == "kqmlogin") {
            auto found = residents_.find(field(r, "model.user_account"));
            if (found == residents_.end() || found->second.password != field(r, "model.user_pwd"))
                return answer(platform::Value::object({{"result", "1"}, {"message", "密码错误"}}));
            return record(found->second, found->first);
        }
        return answer(platform::Value::object({{"result", "1"}}));
    }

    FakeHttpReply wap(const FakeHttpRequest& r) {
        std::lock_guard lock(mutex_);
        if (operation(r) != "regcode") return answer(platform::Value::object({{"result", "1"}}));
        auto code = codes_.find(field(r, "model.phone"));
        const bool right = code != codes_.end() && code->second == field(r, "model.remark");
        return answer(platform::Value::object({{"result", right ? "0" : "1"}}));
    }

    std::mutex mutex_;
    std::map<std::string, Resident> residents_;
    std::map<std::string, std::string> codes_;
    std::map<std::string, std::string> lastFields_;
    int sent_ = 0;
};

// Past the first-run pictures to the entry page.
const std::string kToEntryPage = "wait 1\nscroll v1 320 0\nscroll v1 320 0\ntap b1\nwait 1\n";

TEST(AccountConsole, AResidentResetsThePasswordAndLogsInWithIt) {
    ASSERT_TRUE(fs::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    AccountServer city;
    ASSERT_TRUE(home.write("settings.json", city.settings()));
    const auto output = runProgram(home, kToEntryPage +
                                             "tap 重置密码\n"
                                             "wait 1\n"
                                             "type f1 13800000001\n"
                                             "tap 下一步\n"
                                             "wait 2\n"
                                             "screen\n"
                                             "type f1 " + AccountServer::codeNumber(1) + "\n"
                                             "tap 下一步\n"
                                             "wait 2\n"
                                             "type f1 n3wpass\n"
                                             "type f2 n3wpass\n"
                                             "tap 完成\n"
                                             "wait 0.3\n"
                                             "screen\n"
                                             "wait 2\n"
                                             "hub register 10001 im-pw\n"
                                             "type f1 13800000001\n"
                                             "type f2 n3wpass\n"
                                             "tap 登录\n"
                                             "wait 3\n"
                                             "screen\n"
                                             "quit\n");
    ASSERT_TRUE(output);
    const std::string& out = *output;
    for (const char* part : {"(KQ_RetrievePasswordPhoneViewController)", "(KQ_RetrievePasswordNumIdentifyingViewController)",
                             "验证码短信已发送至 13800000001", "重置成功", "(KQ_MainSlideViewController)", "Vimbo: stopped\n"})
        EXPECT_TRUE(contains(out, part)) << part << "\n---\n" << out;
    EXPECT_EQ(city.resident("13800000001")->password, "n3wpass");
    // The typed password and code are never logged beyond the script's own
    // echo of them.
    std::size_t shown = 0;
    for (auto at = out.find("n3wpass"); at != std::string::npos; at = out.find("n3wpass", at + 1)) ++shown;
    EXPECT_EQ(shown, 3u) << out;
}

TEST(AccountConsole, ANewResidentRegistersAndReachesTheLoggedInFrame) {
    ASSERT_TRUE(fs::exists(programPath())) << "build the Vimbo target first: " << programPath();
    SandboxHome home;
    AccountServer city;
    ASSERT_TRUE(home.write("settings.json", city.settings()));
    // The program as "com.morvane.vimboApp": the shipped resources with an
    // Info.json of that identifier.
    const fs::path shipped = fs::path(programPath()).parent_path().parent_path().parent_path().parent_path() / "resources";
    ASSERT_TRUE(fs::exists(shipped / "Info.json")) << shipped;
    const fs::path resources = home.file("resources");
    fs::create_directories(resources);
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Info.json") fs::create_symlink(entry.path(), resources / entry.path().filename());
    ASSERT_TRUE(home.write("resources/Info.json",
                           R"({"CFBundleIdentifier":"com.morvane.vimboApp","CFBundleName":"Vimbo",)"
                           R"("CFBundleShortVersionString":"1.0.0","CFBundleDevelopmentRegion":"zh-Hans"})"));

    const std::string phone = "13900000002";
    const auto output = runProgram(home, kToEntryPage +
                                             "tap 注册\n"
                                             "wait 1\n"
                                             "type f1 " + phone + "\n"
                                             "screen\n"
                                             "tap 下一步\n"
                                             "wait 2\n"
                                             "type f1 " + AccountServer::codeNumber(1) + "\n"
                                             "tap 下一步\n"
                                             "wait 2\n"
                                             "hub register 20002 im-601\n"
                                             "type f1 abc12345\n"
                                             "tap 完成\n"
                                             "wait 4\n"
                                             "screen\n"
                                             "quit\n",
                                   "VIMBO_RESOURCES='" + resources.string() + "'");
    ASSERT_TRUE(output);
    const std::string& out = *output;
    for (const char* part : {"(KQ_RegisterViewController)", "field \"139 0000 0002\"",
                             "(KQ_MobilenNumIdentifyingViewController)", "(KQ_RegisterPasswordViewController)",
                             "(KQ_MainSlideViewController)", "Vimbo: stopped\n"})
        EXPECT_TRUE(contains(out, part)) << part << "\n---\n" << out;
    auto created = city.resident(phone);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->password, "abc12345");
    EXPECT_EQ(city.lastField("saveuser", "model.mobiletype"), "3");
    EXPECT_EQ(city.lastField("saveuser", "model.extend1"), "86");
}

}  // namespace
