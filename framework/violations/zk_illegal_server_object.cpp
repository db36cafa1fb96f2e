/*
 * Sends the two violation queries to the API server and waits for each answer. An operation checks
 * its inputs, obtains a signed address, sends an escaped query and hands the reply to a reader in
 * zk::violations. A step that fails on the way yields a default record, so callers recognise
 * failure by an empty plate or date. Nothing is cached here.
 */
#include "framework/violations/zk_illegal_server_object.h"

#include "framework/core/requests/zk_shared_server_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/violations/plate_text.h"
#include "framework/violations/violation_replies.h"
#include "platform/text/percent_escape.h"

namespace {

// A signed address of the current framework user for `method`, or none.
std::optional<std::string> signedAddress(const char* method) {
    // Both operations get their address here, so this call precedes each request that carries a
    // plate or number.
    zk::plate::keepNumbersOutOfLog();
    auto address = ZKSharedServerObject::getHttpUrl(
        zk::settings::apiBase(), zk::settings::kApiContext, method, ZKUserLocalObject::getCurrentUserType(),
        ZKUserLocalObject::getCurrentUserAccount(), ZKUserLocalObject::getCurrentUserPasswd());
    // Success alone is not enough: the address is used as text, so data of another kind also
    // counts as no address.
    if (!address.succeeded() || !address.data.isString()) return std::nullopt;
    return address.data.text();
}

// Keeps the field in the query when the number is missing: no engine number is sent as
// "engineno=0".
std::string numberOrZero(const std::optional<std::string>& number) {
    if (zk::isNullText(number)) return "0";
    return zk::plate::normalised(*number);
}

}  // namespace

// The fixed locale keeps the text independent of the device's settings, which matters because
// cached dates are compared with it as plain text.
std::string ZKIllegalServerObject::today() { return zk::timeText("yyyy-MM-dd", 0, "en_US_POSIX"); }

ZKIllegalAttrListObject ZKIllegalServerObject::getIllegalInfo(const std::optional<std::string>& plate,
                                                              const std::optional<std::string>& plateType,
                                                              const std::optional<std::string>& engine,
                                                              const std::optional<std::string>& cjh) {
    if (zk::isNullText(plate) || zk::isNullText(plateType)) return {};
    // The same normalised text goes into the query and into the reader's plate check; using the
    // raw `plate` for either could make a valid reply look foreign.
    const std::string sent = zk::plate::normalised(*plate);
    const auto address = signedAddress("/wz/query");
    if (!address) return {};
    const std::string query = "hphm=" + platform::escapeFormValue(sent) +
                              "&hpzl=" + platform::escapeFormValue(*plateType) +
                              "&engineno=" + platform::escapeFormValue(numberOrZero(engine)) +
                              "&classno=" + platform::escapeFormValue(numberOrZero(cjh));
    const auto result = ZKSharedServerObject::requestFromServers(*address, query);
    if (!result.succeeded()) return {};
    return zk::violations::readViolationList(result.data, sent, today());
}

ZKWZQueryConditionObject ZKIllegalServerObject::getWZQueryCondtionByProvinceWord(
    const std::optional<std::string>& provinceWord, const std::optional<std::string>& cityWord) {
    if (zk::isNullText(provinceWord) || zk::isNullText(cityWord)) return {};
    const auto address = signedAddress("/wz/params");
    if (!address) return {};
    const auto result = ZKSharedServerObject::requestFromServers(
        *address, "prehphm=" + platform::escapeFormValue(*provinceWord + *cityWord));
    // The result is passed on without checking succeeded(), since readQueryCondition also reads
    // meaning from one failure code.
    return zk::violations::readQueryCondition(result, *provinceWord, *cityWord, today());
}
