/*
 * Stores residents in the database and finds them by id, account, phone or token. Each lookup ends
 * in first(), which turns a row into a Resident without its password hash; checkPassword() fetches
 * the hash by itself. createResident() writes the row before it sets up the messaging account, so
 * both carry the same account number and messaging password. issueToken() and residentByToken()
 * meet through the token's SHA-256.
 */
#include "sandbox/core/residents.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "platform/crypto/digest.h"
#include "platform/messaging/hub.h"
#include "platform/text/uuid.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/password_hash.h"

namespace sandbox {

// Running it again changes nothing, so a column added here does not reach a database that already
// has the table. SQLite follows the ON DELETE CASCADE clauses only on a connection with foreign
// keys switched on.
const char* const kResidentsSchema = R"(
CREATE TABLE IF NOT EXISTS residents (
    id INTEGER PRIMARY KEY,
    account TEXT NOT NULL UNIQUE,
    phone TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    name TEXT NOT NULL DEFAULT '',
    true_name TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '',
    sign TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    avatar TEXT NOT NULL DEFAULT '',
    country_code TEXT NOT NULL DEFAULT '86',
    country_name TEXT NOT NULL DEFAULT '',
    messaging_uuid TEXT NOT NULL,
    messaging_password TEXT NOT NULL,
    auth_flag TEXT NOT NULL DEFAULT '0',
    region TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS identity_cards (
    resident_id INTEGER PRIMARY KEY REFERENCES residents(id) ON DELETE CASCADE,
    id_card TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
    token_hash TEXT PRIMARY KEY,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
)";

namespace {

// first() reads these columns by position, so a new one goes at the end and gets the next index
// there.
constexpr const char* kColumns =
    "SELECT id, account, phone, name, true_name, sex, sign, address, email, avatar, country_code, country_name, "
    "messaging_password, auth_flag, region, messaging_uuid FROM residents ";

// Sign-ins a resident may hold at once; the oldest goes first.
constexpr long long kTokensPerResident = 8;

// `where` is joined into the SQL text as it is and must be fixed text; values belong in `params`.
std::optional<Resident> first(Database& db, std::string_view where, std::initializer_list<Database::Param> params) {
    auto rows = db.query(std::string(kColumns) + std::string(where), params);
    if (rows.empty()) return std::nullopt;
    const auto& r = rows.front();
    auto text = [&](size_t i) { return r[i].value_or(std::string()); };
    Resident resident;
    resident.id = std::stoll(text(0));
    resident.account = text(1);
    resident.phone = text(2).starts_with('#') ? std::string() : text(2);
    resident.name = text(3);
    resident.trueName = text(4);
    resident.sex = text(5);
    resident.sign = text(6);
    resident.address = text(7);
    resident.email = text(8);
    resident.avatar = text(9);
    resident.countryCode = text(10);
    resident.countryName = text(11);
    resident.messagingPassword = text(12);
    resident.authFlag = text(13);
    resident.region = text(14);
    resident.messagingUuid = text(15);
    // The number has a table of its own, so each resident found costs a second query; no row gives
    // "".
    resident.idCard = db.scalar("SELECT id_card FROM identity_cards WHERE resident_id = ?", {resident.id}).value_or("");
    return resident;
}

constexpr std::array kSamples = {
    SampleResident{"10001", "13800000001", "vimbo-1001", "林晓", "2", "今天也要好好生活"},
    SampleResident{"10002", "13800000002", "vimbo-1002", "周远", "1", "骑车上班的人"},
    SampleResident{"10003", "13800000003", "vimbo-1003", "陈默", "1", ""},
    // Nobody's friend yet: asks the first resident to be one.
    SampleResident{"10004", "13800000004", "vimbo-1004", "赵一鸣", "1", "新搬来的邻居"},
};

}  // namespace

std::span<const SampleResident> sampleResidents() { return kSamples; }

// all_of() is true for an empty range, hence the separate test for an empty name.
bool isResidentNumber(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Resident createResident(Context& context, const NewResident& n) {
    Database& db = context.db;
    auto hash = hashPassword(n.password);
    auto messagingPassword = randomSecret(12);
    if (!hash || !messagingPassword) throw std::runtime_error("no random source");
    std::string account = n.account;
    if (account.empty()) {
        // The cast compares as numbers; as text "9999" would rank above "10001", and the next
        // number could be one already taken.
        auto highest = db.scalar("SELECT MAX(CAST(account AS INTEGER)) FROM residents");
        // An empty table gives no maximum, so numbering starts at 10001. With 10004 highest the
        // next is 10005, or 10006 if the hub already has 10005. Gaps below the highest are not
        // filled.
        long long next = highest && !highest->empty() ? std::stoll(*highest) + 1 : 10001;
        // A number the hub gave a service account (a hall's) is not a resident's.
        while (context.hub && context.hub->hasAccount(std::to_string(next))) ++next;
        account = std::to_string(next);
    }
    db.run("INSERT INTO residents (account, phone, password_hash, name, country_code, country_name, avatar, "
           "messaging_uuid, messaging_password) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {account, n.phone, *hash, n.name, n.countryCode, n.countryName, n.avatar, platform::uuidString(),
            *messagingPassword});
    // Read back by the id of the insert above; another insert on the connection in between would
    // change that id.
    auto resident = residentById(db, db.lastInsertId());
    if (!resident) throw std::runtime_error("resident not stored");
    // The messaging account gets the password just stored, the one addUserRecord() later hands to
    // the client.
    context.ensureMessagingAccount(resident->account, resident->messagingPassword);
    return *resident;
}

std::optional<Resident> residentById(Database& db, long long id) { return first(db, "WHERE id = ?", {id}); }

std::optional<Resident> residentByAccount(Database& db, std::string_view account) {
    if (account.empty()) return std::nullopt;
    return first(db, "WHERE account = ?", {std::string(account)});
}

std::optional<Resident> residentByLogin(Database& db, std::string_view accountOrPhone) {
    if (accountOrPhone.empty()) return std::nullopt;
    const std::string key(accountOrPhone);
    // One resident's account may equal another's phone number. `account = ?` is 1 for the account
    // match and 0 for the phone match, so descending order puts the account first and LIMIT keeps
    // it.
    return first(db, "WHERE account = ? OR phone = ? ORDER BY account = ? DESC LIMIT 1", {key, key, key});
}

bool checkPassword(Database& db, const Resident& resident, std::string_view password) {
    auto stored = db.scalar("SELECT password_hash FROM residents WHERE id = ?", {resident.id});
    return stored && verifyPassword(password, *stored);
}

bool setPassword(Database& db, long long id, std::string_view password) {
    auto hash = hashPassword(password);
    if (!hash) return false;
    return db.run("UPDATE residents SET password_hash = ? WHERE id = ?", {*hash, id}) == 1;
}

std::optional<std::string> issueToken(Database& db, long long residentId) {
    auto token = randomSecret(24);
    if (!token) return std::nullopt;
    // Inserted before the pruning below, so the new token counts among the kept eight.
    db.run("INSERT INTO tokens (token_hash, resident_id) VALUES (?, ?)", {platform::sha256Hex(*token), residentId});
    // Higher rowids are newer rows here, so with nine tokens the subquery keeps the latest eight
    // and the token of the earliest sign-in goes.
    db.run("DELETE FROM tokens WHERE resident_id = ? AND rowid NOT IN "
           "(SELECT rowid FROM tokens WHERE resident_id = ? ORDER BY rowid DESC LIMIT ?)",
           {residentId, residentId, kTokensPerResident});
    return token;
}

std::optional<Resident> residentByToken(Database& db, std::string_view token) {
    if (token.empty()) return std::nullopt;
    auto id = db.scalar("SELECT resident_id FROM tokens WHERE token_hash = ?", {platform::sha256Hex(token)});
    if (!id) return std::nullopt;
    return residentById(db, std::stoll(*id));
}

std::string residentIdCard(const Resident& resident) {
    char body[24];
    // The double remainder keeps the serial within 0 to 999 for a negative id as well (-1 gives
    // 999), so the body has exactly the 17 digits the loop reads. Ids 1000 apart get the same
    // number.
    std::snprintf(body, sizeof body, "33010619900101%03lld", (resident.id % 1000 + 1000) % 1000);
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (body[i] - '0') * kWeights[i];
    // For id 1 the body is 33010619900101001 and the sum 158; 158 % 11 is 4, which picks '8' and
    // gives 330106199001010018. A remainder of 2 picks the 'X'.
    return std::string(body) + "10X98765432"[sum % 11];
}

// resident_id is the primary key, so a second call replaces the earlier number instead of adding a
// row.
void setIdCard(Database& db, long long id, std::string_view idCard) {
    db.run("INSERT OR REPLACE INTO identity_cards (resident_id, id_card) VALUES (?, ?)", {id, std::string(idCard)});
}

// Account numbers are unique, so these placeholders are too, and first() knows them by the '#'.
std::string releasedPhone(std::string_view account) { return "#" + std::string(account); }

void addUserRecord(platform::Value& reply, const Resident& r, std::string_view token) {
    const std::pair<const char*, std::string> fields[] = {
        {"model.pkid", std::to_string(r.id)},
        {"model.user_phone", r.phone},
        {"model.user_account", r.account},
        {"model.user_adder", r.address},
        {"model.user_key", ""},
        {"model.user_name", r.name},
        {"model.user_pwd", ""},
        {"model.user_qr", ""},
        {"model.user_sign", r.sign},
        {"model.user_status", "1"},
        {"model.extend1", r.countryCode},
        {"model.extend2", r.countryName},
        {"model.extend3", r.avatar},
        {"model.email", r.email},
        {"model.sex", r.sex},
        {"model.truename", r.trueName},
        {"model.clinicid", ""},
        {"model.hxusertype", "1"},
        {"model.hxuseruuid", r.messagingUuid},
        {"model.hxusername", r.account},
        {"model.hxuserpasswd", r.messagingPassword},
        {"model.token", std::string(token)},
        {"model.logintype", "0"},
        // The number the resident saved, else the sample number of the seed.
        {"model.idcard", r.idCard.empty() ? residentIdCard(r) : r.idCard},
    };
    for (const auto& [key, value] : fields) reply.set(key, value);
}

}  // namespace sandbox
