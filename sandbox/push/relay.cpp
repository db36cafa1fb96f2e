// The push service's relay: devices long-poll for the pushes queued for
// their registration id and confirm what they handled. Replies are
// {"result": "0", …} or the failure {"result": "1", "message": …}.
#include <stdexcept>

#include "platform/crypto/hex.h"
#include "platform/crypto/random_bytes.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/push/push_queue.h"

namespace sandbox::push {

namespace {

// The longest a poll waits for news, and the most pushes one reply carries.
constexpr double kMaxPollWait = 25.0;
constexpr long long kBatch = 50;

platform::Value failed(std::string_view message) {
    return failureReply(ServerId::Push, message);
}

// Names this relay's store: a device that kept sequence numbers of another
// (a data folder made anew) starts counting again.
std::string relayId(Database& db) {
    if (auto id = db.scalar("SELECT value FROM meta WHERE key = 'push.relay'")) return *id;
    auto bytes = platform::randomBytes(8);
    if (!bytes) throw std::runtime_error("no random source for the relay's id");
    const std::string id = platform::hexEncode(*bytes);
    db.run("INSERT INTO meta (key, value) VALUES ('push.relay', ?)", {id});
    return id;
}

// "poll": the pushes waiting for "registrationId", oldest first; when none
// waits, the answer comes with the first one queued, or empty after "wait".
std::optional<Reply> poll(const Request& request, Context& context, bool last) {
    const std::string id = request.text("registrationId");
    if (!isRegistrationId(id)) return Reply::json(failed("registrationId 无效"));
    const auto rows = context.db.query(
        "SELECT seq, content_type, content, extras FROM push_queue WHERE registration_id = ? ORDER BY seq LIMIT ?",
        {id, kBatch});
    if (rows.empty() && !last) return std::nullopt;
    platform::Value pushes = platform::Value::array();
    for (const auto& row : rows) {
        auto extras = platform::Value::parseJSON(row[3].value_or("{}"));
        pushes.push(platform::Value::object({
            {"seq", std::stoll(row[0].value_or("0"))},
            {"content_type", row[1].value_or("")},
            {"content", row[2].value_or("")},
            {"extras", extras && extras->isObject() ? *extras : platform::Value::object()},
        }));
    }
    return Reply::json(platform::Value::object({{"result", "0"}, {"relay", relayId(context.db)}, {"pushes", pushes}}));
}

// "confirm": the device handled every push up to "seq"; they are gone.
Reply confirm(const Request& request, Context& context) {
    const std::string id = request.text("registrationId");
    if (!isRegistrationId(id)) return Reply::json(failed("registrationId 无效"));
    const std::string seq = request.text("seq");
    if (seq.empty() || seq.size() > 18 || seq.find_first_not_of("0123456789") != std::string::npos)
        return Reply::json(failed("seq 无效"));
    context.db.run("DELETE FROM push_queue WHERE registration_id = ? AND seq <= ?", {id, std::stoll(seq)});
    return Reply::json(platform::Value::object({{"result", "0"}}));
}

}  // namespace

void installRelay(Installer& installer) {
    installer.schema(kSchema);
    installer.routes(ServerId::Push).longPoll("/poll", kMaxPollWait, poll);
    installer.routes(ServerId::Push).post("/confirm", confirm);
}

}  // namespace sandbox::push
