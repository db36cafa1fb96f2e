#pragma once

#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/user_info.h"
#include "platform/value/value.h"

// The store of the signed-in user. The record is kept field by field under
// the fields' names: the credentials (userpwd, mwPassword, hxuserpasswd,
// token) in the secure credential store, everything else in the user
// defaults. Every store is followed by the identity request that fetches
// "authFlag". Main thread only.
//
// An instance is only the caller of that identity request.
class UserUtils : public Caller {
public:
    // The identity request's action number.
    static constexpr int kIdentityAction = 13;

    // Stores the record (an absent field deletes its entry), asks the identity
    // service for "authFlag", stores "isUpdate" and flushes. Nothing at all
    // for no record.
    static void setUserInfo(const UserInfo* info);
    static void setUserInfo(const UserInfo& info) { setUserInfo(&info); }
    // A new record rebuilt from the stores on every call.
    static UserInfo userInfo();
    // The record's "userid" alone ("" when absent), without reading the rest.
    static std::string userid();
    // Stores an empty record.
    static void clearUserInfo();

    static void setRegisterPhoneNo(const std::string& phone);
    static std::string registerPhoneNo();  // "" when absent
    static void removeRegisterPhoneNo();

    static void setClientId(const std::string& clientId);
    static std::string clientId();  // "" when absent

    // Kept for the callers that still make it; nothing is stored.
    static void setBaseDataArray(const platform::Value& array, int type);

    // The process-wide login flag (memory only, NO at start).
    static void setLogin(bool login);
    static bool isLogin();

    // The identity reply: stores a present, non-null "data"."authFlag".
    void finishLoadData(std::optional<std::string> data, int action) override;
};
