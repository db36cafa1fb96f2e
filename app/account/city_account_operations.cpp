/*
 * Turns typed arguments into requests for CityServer::post(): each builder pairs an operation
 * constant with a form, and the fields go out in the order they are added. Passwords and SMS codes
 * are added with addSecret(), which sends them like other fields but masks them in the log. The
 * form copies names and values, so the string views need to live only for the call.
 */
#include "app/account/city_account_operations.h"

namespace CityAccount {

namespace {

// Appends to a form that may already hold fields; that is how saveuserWithNickname() gets its
// nickname in front while sharing the rest with saveuser().
CityForm& addRegistration(CityForm& form, const Registration& r) {
    return form.addSecret(Field::kUserPwd, r.password)
        .add(Field::kUserPhone, r.phone)
        .add(Field::kExtend1, r.countryCode)
        .add(Field::kExtend2, r.countryName)
        .add(Field::kExtend3, r.avatarPath)
        .addSessionId(CityServer::kSessionIdCapitalField)
        .addMobileType()
        .addClientId();
}

}  // namespace

std::string_view fieldName(ProfileField field) {
    // There is no default case, so compilers can warn when a new enumerator lacks a field name.
    // The return after the switch is reached only by a value outside the enumeration.
    switch (field) {
        case ProfileField::Nickname: return Field::kUserName;
        case ProfileField::TrueName: return Field::kTruename;
        case ProfileField::Phone: return Field::kPhone;
        case ProfileField::Email: return Field::kEmail;
        case ProfileField::Signature: return Field::kUserSign;
        case ProfileField::Address: return Field::kUserAddr;
        case ProfileField::Sex: return Field::kSex;
        case ProfileField::AvatarPath: return Field::kExtend3;
    }
    return Field::kUserName;
}

CityRequest kqmlogin(std::string_view account, std::string_view password) {
    CityForm form;
    // The session id uses kSessionIdField here, whereas registration and the older web-user
    // operations use kSessionIdCapitalField; the two are not interchangeable between builders.
    form.add(Field::kUserAccount, account)
        .addSecret(Field::kUserPwd, password)
        .addSessionId(CityServer::kSessionIdField)
        .addMobileType()
        .addClientId();
    return {kKqmlogin, std::move(form)};
}

CityRequest otherlogin(std::string_view otherKey, std::string_view nickname, std::string_view socialType) {
    CityForm form;
    form.add(Field::kOtherKey, otherKey)
        .add(Field::kUserName, nickname)
        .add(Field::kOtherAcc, socialType)
        .addMobileType()
        .add(CityServer::kClientIdField, "");
    return {kOtherlogin, std::move(form)};
}

// add() returns an lvalue reference, so the form is copied into the request before the temporary
// ends. The builders with a named form move it instead.
CityRequest isunique(std::string_view phone) { return {kIsunique, CityForm().add(Field::kUserPhone, phone)}; }

CityRequest getcode(std::string_view phone) { return {kGetcode, CityForm().add(Field::kUserPhone, phone)}; }

CityRequest saveuser(const Registration& registration) {
    CityForm form;
    addRegistration(form, registration);
    return {kSaveuser, std::move(form)};
}

CityRequest saveuserWithNickname(std::string_view nickname, const Registration& registration) {
    CityForm form;
    form.add(Field::kUserName, nickname);
    addRegistration(form, registration);
    return {kSaveuser, std::move(form)};
}

CityRequest setpassword(std::string_view phone, std::string_view newPassword) {
    CityForm form;
    // The account is named by its phone number, not by a user id.
    form.add(Field::kUserPhone, phone).addSecret(Field::kUserPwd, newPassword).addSessionId(CityServer::kSessionIdField);
    return {kSetpassword, std::move(form)};
}

CityRequest updateuserinfo(std::string_view userId, ProfileField field, std::string_view value) {
    CityForm form;
    // Exactly one profile field travels per request: Nickname with "Li" sends the user id,
    // "model.user_name" = "Li" and a session id. Changing two fields takes two requests.
    form.add(Field::kPkid, userId).add(fieldName(field), value).addSessionId(CityServer::kSessionIdField);
    return {kUpdateuserinfo, std::move(form)};
}

CityRequest setother(std::string_view phone, std::string_view userId) {
    return {kSetother, CityForm().add(Field::kUserPhone, phone).add(Field::kPkid, userId)};
}

CityRequest setnewother(std::string_view phone, std::string_view userId, PhoneBindingChoice choice) {
    CityForm form;
    // The choice goes out as text, "1" for moving the number here and "2" for anything else.
    form.add(Field::kUserPhone, phone)
        .add(Field::kPkid, userId)
        .add(Field::kType, choice == PhoneBindingChoice::MoveToThisAccount ? "1" : "2");
    return {kSetnewother, std::move(form)};
}

CityRequest getremarkByUserId(std::string_view userId) {
    // Both "getremark" builders name the same operation; only the fields they send tell the two
    // lookups apart.
    return {kGetremark, CityForm().add(Field::kUser1Id, userId)};
}

CityRequest getremarkByAccounts(std::string_view ownAccount, std::string_view otherAccount) {
    return {kGetremark, CityForm().add(Field::kUser1Account, ownAccount).add(Field::kUser2Account, otherAccount)};
}

CityRequest wapGetcode(std::string_view phone) {
    CityForm form;
    // Shares its operation name with getcode() but goes to another servlet, which takes the number
    // as "model.phone", not "model.user_phone".
    form.add(Field::kPhone, phone).addSessionId(CityServer::kSessionIdCapitalField);
    return {kWapGetcode, std::move(form)};
}

CityRequest regcode(std::string_view phone, std::string_view smsCode) {
    CityForm form;
    // The SMS code travels in the remark field, which does not look confidential by name, so
    // addSecret() is what masks it.
    form.add(Field::kPhone, phone).addSecret(Field::kRemark, smsCode).addSessionId(CityServer::kSessionIdCapitalField);
    return {kRegcode, std::move(form)};
}

CityRequest wapresetpassword(std::string_view newPassword, std::string_view phone) {
    CityForm form;
    // Differs from setpassword() in the password field, the phone field and the session field as
    // well as in the servlet.
    form.addSecret(Field::kPassword, newPassword).add(Field::kPhone, phone).addSessionId(CityServer::kSessionIdCapitalField);
    return {kWapresetpassword, std::move(form)};
}

}  // namespace CityAccount
