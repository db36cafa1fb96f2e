// Registration and password reset by SMS code: the code requests of both
// account servlets, the server's code check, the new account and the new
// password. No SMS leaves the sandbox: every code it "sends" is the sample
// code of the data folder (meta row "sms.code", shown by --help).
#include <ctime>

#include "platform/log/log.h"

#include "sandbox/city/servlets.h"
#include "sandbox/city/version.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/push/push_queue.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS sms_codes (
    phone TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    sent_at INTEGER NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    verified_at INTEGER
);
CREATE TABLE IF NOT EXISTS sms_code_sends (phone TEXT NOT NULL, sent_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sms_code_sends_by_phone ON sms_code_sends (phone, sent_at);
)";

// A code is good for ten minutes and five tries; a checked code lets one
// account be made or one password be set within the same ten minutes.
constexpr long long kCodeLifetime = 600;
constexpr long long kMaxAttempts = 5;
// Each code comes with five fresh tries: so few codes a number gets in an
// hour that the tries stay too few to guess one.
constexpr long long kMaxCodesPerHour = 5;

long long now() { return static_cast<long long>(std::time(nullptr)); }

bool plausiblePhone(const std::string& phone) {
    return phone.size() >= 5 && phone.size() <= 20 && phone.find_first_not_of("0123456789+") == std::string::npos;
}

bool sendCode(Context& context, const std::string& phone) {
    if (!plausiblePhone(phone)) return false;
    const std::string code = context.db.scalar("SELECT value FROM meta WHERE key = 'sms.code'").value_or("123456");
    {
        Database::Transaction transaction(context.db);
        context.db.run("DELETE FROM sms_code_sends WHERE sent_at <= ?", {now() - 3600});
        auto sent = context.db.scalar("SELECT COUNT(*) FROM sms_code_sends WHERE phone = ?", {phone});
        if (sent && std::stoll(*sent) >= kMaxCodesPerHour) {
            platform::logWarning("sandbox: a number asked for more codes than an hour allows");
            return false;
        }
        context.db.run("INSERT INTO sms_code_sends (phone, sent_at) VALUES (?, ?)", {phone, now()});
        context.db.run("INSERT OR REPLACE INTO sms_codes (phone, code, sent_at) VALUES (?, ?, ?)", {phone, code, now()});
        transaction.commit();
    }
    // The log is where the "SMS" arrives: a user trying the screens reads
    // the code here.
    platform::logInfo("sandbox: SMS to " + phone + ": verification code " + code);
    return true;
}

// True once per checked code: the check is used up.
bool takeVerifiedPhone(Context& context, const std::string& phone) {
    auto verified = context.db.scalar("SELECT verified_at FROM sms_codes WHERE phone = ?", {phone});
    if (!verified || verified->empty() || now() - std::stoll(*verified) > kCodeLifetime) return false;
    context.db.run("DELETE FROM sms_codes WHERE phone = ?", {phone});
    return true;
}

// "isunique": "0" while no account has the number.
Reply isunique(const Request& request, Context& context) {
    auto phone = request.field("model.user_phone");
    if (!phone || phone->empty()) return Reply::json(failure(missingField("model.user_phone")));
    auto taken = context.db.scalar("SELECT 1 FROM residents WHERE phone = ?", {*phone});
    return Reply::json(taken ? failure("该手机号已注册") : success());
}

Reply getcode(const Request& request, Context& context) {
    auto phone = request.field("model.user_phone");
    if (!phone || !sendCode(context, *phone)) return Reply::json(failure("验证码发送失败"));
    return Reply::json(success("验证码已发送"));
}

Reply wapGetcode(const Request& request, Context& context) {
    auto phone = request.field("model.phone");
    if (!phone || !sendCode(context, *phone)) return Reply::json(failure("验证码发送失败"));
    return Reply::json(success("验证码已发送"));
}

// "regcode": the typed code against the one sent to the number.
Reply regcode(const Request& request, Context& context) {
    auto phone = request.field("model.phone");
    auto code = request.field("model.remark");
    if (!phone || !code) return Reply::json(failure("验证码输入有误"));
    auto rows = context.db.query("SELECT code, sent_at, attempts FROM sms_codes WHERE phone = ?", {*phone});
    if (rows.empty()) return Reply::json(failure("请先获取验证码"));
    const std::string sent = rows[0][0].value_or("");
    const long long sentAt = std::stoll(rows[0][1].value_or("0"));
    const long long attempts = std::stoll(rows[0][2].value_or("0"));
    if (now() - sentAt > kCodeLifetime || attempts >= kMaxAttempts) {
        context.db.run("DELETE FROM sms_codes WHERE phone = ?", {*phone});
        return Reply::json(failure("验证码已失效，请重新获取"));
    }
    if (*code != sent) {
        context.db.run("UPDATE sms_codes SET attempts = attempts + 1 WHERE phone = ?", {*phone});
        return Reply::json(failure("验证码输入有误"));
    }
    context.db.run("UPDATE sms_codes SET verified_at = ? WHERE phone = ?", {now(), *phone});
    return Reply::json(success("验证成功"));
}

// "saveuser": a new account for a number whose code was checked; the reply
// is that of a login.
Reply saveuser(const Request& request, Context& context) {
    auto password = request.field("model.user_pwd");
    auto phone = request.field("model.user_phone");
    if (!phone || phone->empty()) return Reply::json(failure(missingField("model.user_phone")));
    if (!password || password->size() < 6) return Reply::json(failure("密码长度为6-16位"));
    if (context.db.scalar("SELECT 1 FROM residents WHERE phone = ?", {*phone}))
        return Reply::json(failure("该手机号已注册"));
    if (!takeVerifiedPhone(context, *phone)) return Reply::json(failure("请先验证手机号"));
    NewResident n;
    n.phone = *phone;
    n.password = *password;
    n.name = request.field("model.user_name").value_or(*phone);
    n.countryCode = request.field("model.extend1").value_or("86");
    n.countryName = request.field("model.extend2").value_or("");
    n.avatar = request.field("model.extend3").value_or("");
    Resident resident = createResident(context, n);
    auto token = issueToken(context.db, resident.id);
    if (!token) return Reply::json(failure("服务器内部错误"));
    push::recordRegistration(context.db, resident.account, request.text("model.clientid"));
    platform::Value reply = success("注册成功");
    addUserRecord(reply, resident, *token);
    const AnnouncedVersion version = announcedVersion(context.db);
    reply.set("model.version", version.newest);
    reply.set("model.lowestversionno", version.lowest);
    reply.set("model.url", version.url);
    return Reply::json(reply);
}

// A new password for the number whose code was just checked.
Reply resetPassword(Context& context, const std::optional<std::string>& phone,
                    const std::optional<std::string>& password) {
    if (!phone || phone->empty()) return Reply::json(failure("缺少手机号"));
    if (!password || password->size() < 6) return Reply::json(failure("密码长度为6-16位"));
    auto id = context.db.scalar("SELECT id FROM residents WHERE phone = ?", {*phone});
    if (!id) return Reply::json(failure("该手机号未注册"));
    if (!takeVerifiedPhone(context, *phone)) return Reply::json(failure("请先验证手机号"));
    if (!setPassword(context.db, std::stoll(*id), *password)) return Reply::json(failure("密码修改失败"));
    // Every earlier sign-in ends with the old password.
    context.db.run("DELETE FROM tokens WHERE resident_id = ?", {std::stoll(*id)});
    return Reply::json(success("密码修改成功"));
}

// "setpassword" serves the reset and the signed-in resident's change alike.
// Its request carries no proof beyond the number (no token, no old
// password), and anyone may learn a resident's number, so it is taken only
// for a number whose code was just checked.
Reply setpassword(const Request& request, Context& context) {
    return resetPassword(context, request.field("model.user_phone"), request.field("model.user_pwd"));
}

Reply wapresetpassword(const Request& request, Context& context) {
    return resetPassword(context, request.field("model.phone"), request.field("model.password"));
}

}  // namespace

void installRegistration(Installer& installer) {
    installer.schema(kSchema);
    installer.seed([](Context& context) {
        context.db.run("INSERT OR REPLACE INTO meta (key, value) VALUES ('sms.code', '123456')");
    });
    auto& city = installer.city();
    city.operation(kUser, "isunique", isunique);
    city.operation(kUser, "getcode", getcode);
    city.operation(kUser, "saveuser", saveuser);
    city.operation(kUser, "setpassword", setpassword);
    city.operation(kWapUser, "getcode", wapGetcode);
    city.operation(kWapUser, "regcode", regcode);
    city.operation(kWapUser, "wapresetpassword", wapresetpassword);
}

}  // namespace sandbox::city
