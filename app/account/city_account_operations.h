#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/account/city_server.h"

// The account operations the account screens send to the city server: the
// operation constants (servlet, name, result test), their field names, the
// reply keys they read, and builders that lay the fields out in build order.
// Each builder takes a fresh UUID, the client type and the push id itself
// where the operation carries them.
namespace CityAccount {

// Accounts servlet.
inline constexpr CityOperation kKqmlogin{CityServlets::kUser, "kqmlogin", CityResultTest::NotZeroFails};
inline constexpr CityOperation kOtherlogin{CityServlets::kUser, "otherlogin", CityResultTest::OneFails};
inline constexpr CityOperation kIsunique{CityServlets::kUser, "isunique", CityResultTest::OneFails};
inline constexpr CityOperation kGetcode{CityServlets::kUser, "getcode", CityResultTest::OneFails};
inline constexpr CityOperation kSaveuser{CityServlets::kUser, "saveuser", CityResultTest::ZeroOrOne};
inline constexpr CityOperation kSetpassword{CityServlets::kUser, "setpassword", CityResultTest::NotZeroFails};
inline constexpr CityOperation kUpdateuserinfo{CityServlets::kUser, "updateuserinfo", CityResultTest::NotZeroFails};
inline constexpr CityOperation kSetother{CityServlets::kUser, "setother", CityResultTest::OneFails};
inline constexpr CityOperation kSetnewother{CityServlets::kUser, "setnewother", CityResultTest::OneFails};
// Friend-link servlet.
inline constexpr CityOperation kGetremark{CityServlets::kUserLink, "getremark", CityResultTest::OneFails};
// Older web-user servlet.
inline constexpr CityOperation kWapGetcode{CityServlets::kWapUser, "getcode", CityResultTest::ZeroOrOne};
inline constexpr CityOperation kRegcode{CityServlets::kWapUser, "regcode", CityResultTest::ZeroOrOne};
inline constexpr CityOperation kWapresetpassword{CityServlets::kWapUser, "wapresetpassword",
                                                 CityResultTest::ZeroOrOne};

// Request fields (the session, client type and push id fields are
// CityServer's).
namespace Field {
inline constexpr std::string_view kUserAccount = "model.user_account";
inline constexpr std::string_view kUserPwd = "model.user_pwd";
inline constexpr std::string_view kUserPhone = "model.user_phone";
inline constexpr std::string_view kUserName = "model.user_name";
inline constexpr std::string_view kOtherKey = "model.other_key";
inline constexpr std::string_view kOtherAcc = "model.other_acc";
inline constexpr std::string_view kExtend1 = "model.extend1";
inline constexpr std::string_view kExtend2 = "model.extend2";
inline constexpr std::string_view kExtend3 = "model.extend3";
inline constexpr std::string_view kPkid = "model.pkid";
inline constexpr std::string_view kType = "model.type";
inline constexpr std::string_view kUser1Id = "model.user1_id";
inline constexpr std::string_view kUser1Account = "model.user1_account";
inline constexpr std::string_view kUser2Account = "model.user2_account";
inline constexpr std::string_view kPhone = "model.phone";
inline constexpr std::string_view kRemark = "model.remark";
inline constexpr std::string_view kPassword = "model.password";
inline constexpr std::string_view kTruename = "model.truename";
inline constexpr std::string_view kEmail = "model.email";
inline constexpr std::string_view kUserSign = "model.user_sign";
inline constexpr std::string_view kUserAddr = "model.user_addr";
inline constexpr std::string_view kSex = "model.sex";
}  // namespace Field

// Reply keys beyond "result" and "message".
namespace ReplyKey {
inline constexpr std::string_view kLowestVersion = "model.lowestversionno";
inline constexpr std::string_view kVersion = "model.version";
inline constexpr std::string_view kUrl = "model.url";
// The social login sends its version keys without the prefix.
inline constexpr std::string_view kOtherLowestVersion = "lowestversionno";
inline constexpr std::string_view kOtherVersion = "version";
inline constexpr std::string_view kOtherUrl = "url";
// Rows of "getremark" by account pair.
inline constexpr std::string_view kRemarkAccount = "model.user_account";
inline constexpr std::string_view kRemarkText = "model.remark";
inline constexpr std::string_view kRemarkImage = "model.image";
inline constexpr std::string_view kRemarkUserName = "model.username";
inline constexpr std::string_view kRemarkGroupId = "model.gourpid";  // the server's spelling
}  // namespace ReplyKey

// The user record in a login, social-login or registration reply, in the
// order the user record reads it. "model.user_adder" is the address (sent as
// "model.user_addr"), "model.clinicid" the remembered password.
inline constexpr std::array<std::string_view, 27> kUserRecordKeys = {
    "model.pkid",       "model.user_phone",  "model.user_account",     "model.user_adder",
    "model.user_key",   "model.user_name",   "model.user_pwd",         "model.user_qr",
    "model.user_sign",  "model.user_status", "model.extend1",          "model.extend2",
    "model.extend3",    "model.email",       "model.sex",              "model.truename",
    "model.version",    "model.lowestversionno", "model.url",          "model.clinicid",
    "model.hxusertype", "model.hxuseruuid",  "model.hxusername",       "model.hxuserpasswd",
    "model.token",      "model.logintype",   "model.idcard",
};

// "otherlogin": which social network the account belongs to.
inline constexpr std::string_view kSocialQQ = "008001";
inline constexpr std::string_view kSocialWeChat = "008002";

// The one record field an "updateuserinfo" request changes.
enum class ProfileField { Nickname, TrueName, Phone, Email, Signature, Address, Sex, AvatarPath };
std::string_view fieldName(ProfileField field);

// "setnewother": where the number ends up.
enum class PhoneBindingChoice {
    MoveToThisAccount,   // "1": bind it here, release it from the other account
    KeepOnOtherAccount,  // "2": give up this account, the number stays on the other
};

// The registration record sent by "saveuser".
struct Registration {
    std::string password;
    std::string phone;
    std::string countryCode;  // calling code, "model.extend1"
    std::string countryName;  // "model.extend2"
    std::string avatarPath;   // "model.extend3", "" when none was uploaded
};

CityRequest kqmlogin(std::string_view account, std::string_view password);
// The push id goes out empty: the social login never sends it.
CityRequest otherlogin(std::string_view otherKey, std::string_view nickname, std::string_view socialType);
CityRequest isunique(std::string_view phone);
CityRequest getcode(std::string_view phone);
CityRequest saveuser(const Registration& registration);
// The older registration steps send the nickname first.
CityRequest saveuserWithNickname(std::string_view nickname, const Registration& registration);
CityRequest setpassword(std::string_view phone, std::string_view newPassword);
CityRequest updateuserinfo(std::string_view userId, ProfileField field, std::string_view value);
CityRequest setother(std::string_view phone, std::string_view userId);
CityRequest setnewother(std::string_view phone, std::string_view userId, PhoneBindingChoice choice);
// "getremark" by user id: the reply's "model.url" is the contact-profile
// database path.
CityRequest getremarkByUserId(std::string_view userId);
// "getremark" by account pair: the reply's "item" holds the remark rows.
CityRequest getremarkByAccounts(std::string_view ownAccount, std::string_view otherAccount);
// Older web-user servlet.
CityRequest wapGetcode(std::string_view phone);
CityRequest regcode(std::string_view phone, std::string_view smsCode);
CityRequest wapresetpassword(std::string_view newPassword, std::string_view phone);

}  // namespace CityAccount
