/*
 * Keeps device registrations and waiting pushes in the database, so a push outlives the request
 * that made it. A push for an account becomes one row per registration id, each with its own
 * sequence number. The Database forms only write rows; the Context forms write through them and
 * then ring the doorbell, so code that uses a Database form must wake the pollers itself if they
 * should answer at once.
 */
#include "sandbox/push/push_queue.h"

#include <ctime>

#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/doorbell.h"

namespace sandbox::push {

bool isRegistrationId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                           c == '_';
        if (!plain) return false;
    }
    return true;
}

void recordRegistration(Database& db, std::string_view account, std::string_view registrationId) {
    if (!isRegistrationId(registrationId) || account.empty()) return;
    db.run("INSERT INTO push_registrations (registration_id, account, signed_in_at) VALUES (?, ?, ?)"
           " ON CONFLICT (registration_id) DO UPDATE SET account = excluded.account,"
           " signed_in_at = excluded.signed_in_at",
           {std::string(registrationId), std::string(account), static_cast<long long>(std::time(nullptr))});
}

// Sign-in times are whole seconds, so rowid settles ties: two ids signed in within the same second
// come in the order their rows were first inserted.
std::vector<std::string> registrationsOf(Database& db, std::string_view account) {
    std::vector<std::string> ids;
    for (const auto& row : db.query("SELECT registration_id FROM push_registrations WHERE account = ?"
                                    " ORDER BY signed_in_at, rowid",
                                    {std::string(account)}))
        ids.push_back(row[0].value_or(""));
    return ids;
}

long long queuePush(Database& db, std::string_view registrationId, const Push& push) {
    if (!isRegistrationId(registrationId)) return 0;
    // Anything but an object is stored as {}, so the column holds an object's text.
    const platform::Value extras = push.extras.isObject() ? push.extras : platform::Value::object();
    db.run("INSERT INTO push_queue (registration_id, content_type, content, extras, queued_at) VALUES (?, ?, ?, ?, ?)",
           {std::string(registrationId), push.contentType, push.content, extras.toJSON(),
            static_cast<long long>(std::time(nullptr))});
    // Must directly follow the insert, as another insert on this connection would change the id.
    return db.lastInsertId();
}

long long queuePush(Context& context, std::string_view registrationId, const Push& push) {
    const long long seq = queuePush(context.db, registrationId, push);
    if (seq != 0) context.doorbell.ring();
    return seq;
}

size_t queuePushForAccount(Database& db, std::string_view account, const Push& push) {
    size_t queued = 0;
    for (const auto& id : registrationsOf(db, account))
        if (queuePush(db, id, push) != 0) ++queued;
    return queued;
}

size_t queuePushForAccount(Context& context, std::string_view account, const Push& push) {
    const size_t queued = queuePushForAccount(context.db, account, push);
    // One ring after all rows are in, not one per device.
    if (queued != 0) context.doorbell.ring();
    return queued;
}

}  // namespace sandbox::push
