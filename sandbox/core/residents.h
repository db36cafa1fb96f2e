#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace sandbox {

class Database;
struct Context;

// The city's residents: the accounts of the city server, each with its
// messaging account (the account number as user name, a random password the
// login reply hands over). Shared by every server that knows users.
struct Resident {
    long long id = 0;
    std::string account;
    std::string phone;
    std::string name;
    std::string trueName;
    std::string sex;
    std::string sign;
    std::string address;
    std::string email;
    std::string avatar;  // path below the city base, "" when none
    std::string countryCode;
    std::string countryName;
    std::string messagingUuid;
    std::string messagingPassword;
    std::string authFlag;
    std::string region;
    std::string idCard;  // the identity service's, "" when none
};

// The table, for the accounts feature to install.
extern const char* const kResidentsSchema;

struct NewResident {
    std::string phone;
    std::string password;
    std::string name;
    std::string countryCode = "86";
    std::string countryName = "中国";
    std::string avatar;
    std::string account;  // "" = the next free account number
};

// Adds a resident with a salted password hash and a fresh messaging
// password, and makes sure its messaging account exists. Throws when the
// phone number or account is taken.
Resident createResident(Context& context, const NewResident& resident);

std::optional<Resident> residentById(Database& db, long long id);
std::optional<Resident> residentByAccount(Database& db, std::string_view account);
// By account number or phone number, as the login form takes either.
std::optional<Resident> residentByLogin(Database& db, std::string_view accountOrPhone);
bool checkPassword(Database& db, const Resident& resident, std::string_view password);
bool setPassword(Database& db, long long id, std::string_view password);
// The identity number the identity service keeps for a resident.
void setIdCard(Database& db, long long id, std::string_view idCard);
// A number released from an account: the phone column is unique and
// required, so it holds "#" and the account number, read back as no number.
std::string releasedPhone(std::string_view account);

// Tokens: random, kept only as their SHA-256, any number per resident (one
// per signed-in device).
std::optional<std::string> issueToken(Database& db, long long residentId);
// The resident a token belongs to; nullopt for an empty or unknown token.
std::optional<Resident> residentByToken(Database& db, std::string_view token);

// The resident's identity-card number: the sandbox keeps no real one, so
// each resident has a sample number made from its id (a valid check digit).
std::string residentIdCard(const Resident& resident);

// The user record of a login reply: every "model." key the client reads.
// The password fields go out empty: the server has no password to give.
void addUserRecord(platform::Value& reply, const Resident& resident, std::string_view token);

// The sample residents of a fresh data folder, with their passwords (shown
// by --help and the README).
struct SampleResident {
    std::string_view account;
    std::string_view phone;
    std::string_view password;
    std::string_view name;
    std::string_view sex;
    std::string_view sign;
};
std::span<const SampleResident> sampleResidents();

// True for a name of the residents' number space (digits only), which only
// the city gives out.
bool isResidentNumber(std::string_view name);

}  // namespace sandbox
