// The signed-in resident's profile and phone binding on the accounts
// servlet: "updateuserinfo" (one field of the record, stored so the next
// login returns it), "setother" (bind a new number; "1" when another
// resident holds it) and "setnewother" (type 1 moves the number here and
// releases it from the other resident; type 2 leaves it where it is).
// As on the operator's server these act on the "model.pkid" they are given.
#include <array>
#include <utility>

#include "sandbox/city/service_commands.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// The one field of "updateuserinfo" and the column it changes. The column
// names are ours, never taken from the request.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kProfileFields = {{
    {"model.user_name", "name"},
    {"model.truename", "true_name"},
    {"model.phone", "phone"},
    {"model.email", "email"},
    {"model.user_sign", "sign"},
    {"model.user_addr", "address"},
    {"model.sex", "sex"},
    {"model.extend3", "avatar"},
}};

std::optional<Resident> residentOf(const Request& request, Context& context) {
    auto pkid = request.field("model.pkid");
    if (!pkid || pkid->empty() || pkid->find_first_not_of("0123456789") != std::string::npos || pkid->size() > 18)
        return std::nullopt;
    return residentById(context.db, std::stoll(*pkid));
}

bool plausiblePhone(const std::string& phone) {
    return phone.size() >= 5 && phone.size() <= 20 && phone.find_first_not_of("0123456789+") == std::string::npos;
}

Reply updateuserinfo(const Request& request, Context& context) {
    auto resident = residentOf(request, context);
    if (!resident) return Reply::json(failure("用户不存在"));
    std::optional<std::pair<std::string_view, std::string>> change;
    for (const auto& [field, column] : kProfileFields) {
        auto value = request.field(field);
        if (!value) continue;
        if (change) return Reply::json(failure("一次只能修改一项资料"));
        change.emplace(column, *value);
    }
    if (!change) return Reply::json(failure("缺少要修改的资料"));
    if (change->first == "sex" && change->second != "1" && change->second != "2")
        return Reply::json(failure("性别只能是男或女"));
    if (change->first == "phone") {
        if (!plausiblePhone(change->second)) return Reply::json(failure("手机号码无效"));
        if (context.db.scalar("SELECT 1 FROM residents WHERE phone = ? AND id != ?", {change->second, resident->id}))
            return Reply::json(failure("该手机号已被其他账号使用"));
    }
    context.db.run("UPDATE residents SET " + std::string(change->first) + " = ? WHERE id = ?",
                   {change->second, resident->id});
    // Friends and fellow members hear of a new nickname or photo.
    if (change->first == "name" || change->first == "avatar") announceProfileChange(context, resident->account);
    return Reply::json(success("修改成功"));
}

Reply setother(const Request& request, Context& context) {
    auto resident = residentOf(request, context);
    auto phone = request.field("model.user_phone");
    if (!resident) return Reply::json(failure("用户不存在"));
    if (!phone || !plausiblePhone(*phone)) return Reply::json(failure("手机号码无效"));
    auto holder = context.db.scalar("SELECT id FROM residents WHERE phone = ?", {*phone});
    if (holder && std::stoll(*holder) != resident->id)
        return Reply::json(failure("该手机号已与其他账号关联"));
    context.db.run("UPDATE residents SET phone = ? WHERE id = ?", {*phone, resident->id});
    return Reply::json(success("绑定成功"));
}

Reply setnewother(const Request& request, Context& context) {
    auto resident = residentOf(request, context);
    auto phone = request.field("model.user_phone");
    auto type = request.field("model.type");
    if (!resident) return Reply::json(failure("用户不存在"));
    if (!phone || !plausiblePhone(*phone)) return Reply::json(failure("手机号码无效"));
    if (type == std::optional<std::string>("2")) return Reply::json(success("已保留原账号的绑定"));
    if (type != std::optional<std::string>("1")) return Reply::json(failure("未知的绑定方式"));
    auto holder = context.db.scalar("SELECT id FROM residents WHERE phone = ?", {*phone});
    if (holder && std::stoll(*holder) != resident->id) {
        // The column is unique and required: a released number is kept as
        // "#" and the account number, which reads as no number.
        auto other = residentById(context.db, std::stoll(*holder));
        if (!other) return Reply::json(failure("解绑失败"));
        context.db.run("UPDATE residents SET phone = ? WHERE id = ?", {releasedPhone(other->account), other->id});
    }
    context.db.run("UPDATE residents SET phone = ? WHERE id = ?", {*phone, resident->id});
    return Reply::json(success("绑定成功"));
}

}  // namespace

void installProfile(Installer& installer) {
    auto& city = installer.city();
    city.operation(kUser, "updateuserinfo", updateuserinfo);
    city.operation(kUser, "setother", setother);
    city.operation(kUser, "setnewother", setnewother);
}

}  // namespace sandbox::city
