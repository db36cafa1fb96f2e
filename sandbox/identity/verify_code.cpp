// The identity service's "/user/verifyCode": the SMS code of a forgotten
// payment password, sent to a phone number (one a minute per number).
#include <ctime>

#include "platform/log/log.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"
#include "sandbox/identity/sms_codes.h"

namespace sandbox::identity {

const char* const kSmsCodeSchema = R"(
CREATE TABLE IF NOT EXISTS identity_sms_codes (
    phone TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    sent_at INTEGER NOT NULL
);
)";

namespace {

// Whole seconds, the unit of sent_at and of both limits in the header.
long long now() { return static_cast<long long>(std::time(nullptr)); }

// "12345" passes and "1234" is too short; spaces and dashes are refused.
bool plausiblePhone(const std::string& phone) {
    return phone.size() >= 5 && phone.size() <= 20 && phone.find_first_not_of("0123456789+") == std::string::npos;
}

Reply verifyCode(const Request& request, Context& context) {
    auto phone = request.field("phoneNumber");
    if (!phone || !plausiblePhone(*phone))
        return Reply::json(failureReply(ServerId::Identity, "手机号码格式不正确"));
    auto& db = context.db;
    const std::string code = db.scalar("SELECT value FROM meta WHERE key = 'sms.code'").value_or("123456");
    {
        // The age check and the write it permits share one transaction; the early return leaves it
        // before anything is written.
        Database::Transaction transaction(db);
        auto sentAt = db.scalar("SELECT sent_at FROM identity_sms_codes WHERE phone = ?", {*phone});
        // A code sent at second 1000 blocks a new one at 1059 (59 < 60) but not at 1060.
        if (sentAt && now() - std::stoll(*sentAt) < kSmsCodeInterval)
            return Reply::json(failureReply(ServerId::Identity, "验证码发送过于频繁，请稍后再试"));
        // The phone is the primary key, so a new code replaces the old one, which stops being
        // accepted, and the ten minutes start again.
        db.run("INSERT OR REPLACE INTO identity_sms_codes (phone, code, sent_at) VALUES (?, ?, ?)",
               {*phone, code, now()});
        transaction.commit();
    }
    // The log is where the "SMS" arrives.
    platform::logInfo("sandbox: SMS to " + *phone + ": verification code " + code);
    return Reply::json(platform::Value::object({{"flag", "1"}}));
}

}  // namespace

std::optional<std::string> sentSmsCode(Database& db, std::string_view phone) {
    const auto rows = db.query("SELECT code, sent_at FROM identity_sms_codes WHERE phone = ?", {std::string(phone)});
    // A code aged exactly 600 seconds is still good, one of 601 is not. A missing time counts as 0
    // and so as long expired.
    if (rows.empty() || now() - std::stoll(rows[0][1].value_or("0")) > kSmsCodeLifetime) return std::nullopt;
    return rows[0][0];
}

// Deleting the row also ends the one-minute wait, since verifyCode then finds no sent_at for the
// number.
void useSmsCode(Database& db, std::string_view phone) {
    db.run("DELETE FROM identity_sms_codes WHERE phone = ?", {std::string(phone)});
}

void installVerifyCode(Installer& installer) {
    installer.schema(kSmsCodeSchema);
    installer.routes(ServerId::Identity).post("/user/verifyCode", verifyCode);
}

}  // namespace sandbox::identity
