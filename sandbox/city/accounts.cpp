// The account servlet: sign-in and the profile requests the messaging events
// make, with the sample residents of a fresh data folder.
#include <array>
#include <cstdint>

#include "sandbox/city/servlets.h"
#include "sandbox/city/version.h"
#include "sandbox/core/avatar.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/push/push_queue.h"

namespace sandbox::city {

namespace {

// One text serves both an unknown account and a wrong password, so the reply doesn't tell which of
// the two it was.
constexpr const char* kWrongLogin = "账号或密码错误";

// "kqmlogin": account number or phone number and password.
Reply kqmlogin(const Request& request, Context& context) {
    auto account = request.field("model.user_account");
    auto password = request.field("model.user_pwd");
    if (!account || account->empty()) return Reply::json(failure("请输入账号"));
    if (!password || password->empty()) return Reply::json(failure("请输入密码"));
    auto resident = residentByLogin(context.db, *account);
    // The order matters: `||` stops at a missing resident, before `*resident` is read for the
    // password check.
    if (!resident || !checkPassword(context.db, *resident, *password)) return Reply::json(failure(kWrongLogin));
    // The token comes before the push registration and the messaging account, so a sign-in that
    // ends here without one has changed neither.
    auto token = issueToken(context.db, resident->id);
    if (!token) return Reply::json(failure("服务器内部错误"));
    // Pushes for this device now reach this resident.
    push::recordRegistration(context.db, resident->account, request.text("model.clientid"));
    // A messaging account lost with an older hub is made again.
    context.ensureMessagingAccount(resident->account, resident->messagingPassword);

    platform::Value reply = success("登录成功");
    addUserRecord(reply, *resident, *token);
    // The version fields travel with a successful sign-in only; the failure replies above return
    // before them.
    const AnnouncedVersion version = announcedVersion(context.db);
    reply.set("model.version", version.newest);
    reply.set("model.lowestversionno", version.lowest);
    reply.set("model.url", version.url);
    return Reply::json(reply);
}

// "getuserinfobyaccount": a resident's public profile, by account or (the
// add-friend search) by mobile number, with the messaging account.
Reply getuserinfobyaccount(const Request& request, Context& context) {
    // Only an absent field is refused here. Unlike in kqmlogin, an empty value goes on to the
    // lookup, and the outcome there decides the reply.
    auto account = request.field("model.user_account");
    if (!account) return Reply::json(failure(missingField("model.user_account")));
    auto resident = residentByLogin(context.db, *account);
    if (!resident) return Reply::json(failure("用户不存在"));
    platform::Value reply = success();
    // This is the stored account, not the value that was sent: a search by mobile number gets the
    // account number back. The same account is repeated as "model.hxusername" because kqmlogin
    // creates the messaging account under that name.
    reply.set("model.user_account", resident->account);
    reply.set("model.user_name", resident->name);
    reply.set("model.extend3", resident->avatar);
    reply.set("model.user_sign", resident->sign);
    reply.set("model.sex", resident->sex);
    reply.set("model.user_phone", resident->phone);
    reply.set("model.user_adder", resident->address);
    reply.set("model.email", resident->email);
    reply.set("model.hxusername", resident->account);
    return Reply::json(reply);
}

// Taken in turn by position, so a fifth resident would get the first colour again.
constexpr std::array<std::uint32_t, 4> kAvatarColours = {0xE5734F, 0x4F8FE5, 0x5FB36A, 0xB36AD8};

// Each resident is made in two steps: createResident gives the row and its id, then an update
// fills in the columns that are not set through NewResident here.
void seedResidents(Context& context) {
    size_t index = 0;
    for (const SampleResident& sample : sampleResidents()) {
        NewResident n;
        n.account = std::string(sample.account);
        n.phone = std::string(sample.phone);
        n.password = std::string(sample.password);
        n.name = std::string(sample.name);
        // `index` moves on even when the drawing fails, because the increment is in the argument;
        // the count below relies on that. A failed drawing leaves `n.avatar` as it was, while a
        // failed store makes it empty.
        if (auto png = drawAvatar(kAvatarColours[index++ % kAvatarColours.size()]))
            n.avatar = context.files.store(*png, "png", "image/png", "avatar").value_or("");
        Resident resident = createResident(context, n);
        // `index` is already one ahead here. The first resident is drawn with colour 0 and arrives
        // with `index` 1, so its auth_flag is "1"; the second arrives with 2 and gets "0", as do
        // all later ones.
        context.db.run("UPDATE residents SET sex = ?, sign = ?, auth_flag = ? WHERE id = ?",
                       {std::string(sample.sex), std::string(sample.sign), std::string(index == 1 ? "1" : "0"),
                        resident.id});
    }
}

}  // namespace

// The seed writes to the residents table and the other seeds look residents up in it, so this
// schema has to be in place first.
void installAccounts(Installer& installer) {
    installer.schema(kResidentsSchema);
    installer.seed(seedResidents);
    installer.city().operation(kUser, "kqmlogin", kqmlogin);
    installer.city().operation(kUser, "getuserinfobyaccount", getuserinfobyaccount);
}

}  // namespace sandbox::city
