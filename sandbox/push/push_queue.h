#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace sandbox {
class Database;
struct Context;
}

// The push service's store: which account each device's registration id
// ("model.clientid" of a login) last signed in as, and the pushes waiting
// for each registration id until its device confirms them. Tables:
//   push_registrations (registration_id, account, signed_in_at)
//   push_queue (seq, registration_id, content_type, content, extras,
//               queued_at): seq grows across every device; extras a JSON
//               object's text.
namespace sandbox::push {

inline constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS push_registrations ("
    " registration_id TEXT PRIMARY KEY, account TEXT NOT NULL, signed_in_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS push_registrations_account ON push_registrations (account);"
    "CREATE TABLE IF NOT EXISTS push_queue ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT, registration_id TEXT NOT NULL, content_type TEXT NOT NULL,"
    " content TEXT NOT NULL, extras TEXT NOT NULL DEFAULT '{}', queued_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS push_queue_registration ON push_queue (registration_id, seq);";

// A registration id as devices make them: 1 to 64 letters, digits, '-' or '_'.
bool isRegistrationId(std::string_view text);

// Notes that the device with this registration id signed in as `account`
// (a device signs in as one account at a time). An id that is no
// registration id is ignored.
void recordRegistration(Database& db, std::string_view account, std::string_view registrationId);
// The registration ids that last signed in as `account`, oldest first.
std::vector<std::string> registrationsOf(Database& db, std::string_view account);

struct Push {
    std::string contentType;
    std::string content;
    platform::Value extras = platform::Value::object();
};

// Queues a push for one device; its sequence number (0 for an id that is no
// registration id). The Context form also wakes the device's waiting poll.
long long queuePush(Database& db, std::string_view registrationId, const Push& push);
long long queuePush(Context& context, std::string_view registrationId, const Push& push);
// Queues it for every device that last signed in as `account`; how many.
size_t queuePushForAccount(Context& context, std::string_view account, const Push& push);
size_t queuePushForAccount(Database& db, std::string_view account, const Push& push);

}  // namespace sandbox::push
