#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/city/zk_map_point_attr_object.h"

// The newer generation's framework user (user-defaults store; passwords in
// the secure credential store under the same key names): the current user
// type, per type an account, password, nick name and phone number, the
// login state, and the user's home and company. Every per-type accessor uses
// the type current at the moment of the call. Class operations; any thread.
//
// Types: 0 anonymous device user ("default"), 2 own account ("zk"), 3 host
// application account ("vimbo"), 4 WeChat ("weixin"), 5 Sina Weibo ("sina");
// 1 and those above 5 share the keys of type 0.
class ZKUserLocalObject {
public:
    ZKUserLocalObject() = delete;

    static constexpr const char* kCurrentTypeKey = "zkUserCurrentType";
    static constexpr const char* kLoginStateKey = "zkUserLoginState";

    static std::uint64_t getCurrentUserType();
    static void setCurrentUserType(std::uint64_t type);
    static std::string getCurrentUserTypeName();
    static std::string typeName(std::uint64_t type);

    // Writing none removes the entry.
    static std::optional<std::string> getCurrentUserAccount();
    static void setCurrentUserAccount(const std::optional<std::string>& account);
    // Type 3 answers the built-in host-application password, whatever is stored.
    static std::optional<std::string> getCurrentUserPasswd();
    static void setCurrentUserPasswd(const std::optional<std::string>& password);
    static std::optional<std::string> getNickNameByUserAccount();
    static void setNickNameByUserAccount(const std::optional<std::string>& nickName);
    static std::optional<std::string> getPhoneNumberByUserAccount();
    static void setPhoneNumberByUserAccount(const std::optional<std::string>& phone);

    static bool getUserLoginState();
    static void setUserLoginState(bool loggedIn);

    // No point removes the key; a null key stores nothing.
    static void storeMapPointAttr(const std::shared_ptr<const ZKMapPointAttrObject>& point, std::string_view key);
    static std::shared_ptr<ZKMapPointAttrObject> getMapPointAttr(std::string_view key);
    // Under "zkUserHomeAddress_" / "zkUserCompanyAddress_" + the current account.
    static void setUserHomeAddress(const std::shared_ptr<const ZKMapPointAttrObject>& point);
    static std::shared_ptr<ZKMapPointAttrObject> getUserHomeAddress();
    static void setUserCompanyAddress(const std::shared_ptr<const ZKMapPointAttrObject>& point);
    static std::shared_ptr<ZKMapPointAttrObject> getUserCompanyAddress();
};
