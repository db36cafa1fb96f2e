#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/value/value.h"

// One received friend or group application.
struct ApplyEntity {
    std::optional<std::string> applicantUsername;  // who asks or invites
    std::optional<std::string> applicantNick;
    std::optional<std::string> reason;             // message shown with it
    std::optional<std::string> receiverUsername;   // the signed-in messaging account
    std::optional<std::string> receiverNick;
    // 0 friend application, 1 invitation to a group, 2 application to join
    // a group of the user.
    std::optional<long long> style;
    std::optional<std::string> groupId;            // "" for a friend application
    std::optional<std::string> groupSubject;       // "" for a friend application

    // The archived form: a dictionary tagged "$class" = "ApplyEntity" with
    // the fields under their names; absent fields are left out.
    platform::Value toValue() const;
    // Nothing unless the value is such a dictionary; fields of the wrong
    // type read as absent.
    static std::optional<ApplyEntity> fromValue(const platform::Value& value);

    bool operator==(const ApplyEntity&) const = default;
};

// The pending applications of each messaging account, kept in the
// user-defaults store under the account name as an array of archived
// records, oldest first. Never merged, sorted or deduplicated. Main thread.
class InvitationManager {
public:
    static InvitationManager& sharedInstance();

    // Appends the record to the account's list (creating it).
    void addInvitation(const ApplyEntity& entity, const std::string& loginUser);
    // Removes the first stored record with the same applicant, group and
    // receiver (an absent field never matches) and writes the list back.
    void removeInvitation(const ApplyEntity& entity, const std::string& loginUser);
    // The account's records; nothing when it has no entry.
    std::optional<std::vector<ApplyEntity>> applyEmtitiesWithloginUser(const std::string& loginUser);

private:
    InvitationManager() = default;
    void write(const std::vector<ApplyEntity>& list, const std::string& loginUser);
};
