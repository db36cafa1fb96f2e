/*
 * Reads and writes the gateway's signed JSON messages. readGatewayRequest sorts the members of a
 * body into signed texts and unsigned objects, then recomputes the signature with signFields;
 * signedReply uses the same function for the answer, so both directions follow one rule. The
 * status starts as Malformed and changes only after the whole body has been read.
 */
#include "sandbox/gateway/gateway_request.h"

#include <algorithm>
#include <vector>

#include "platform/crypto/digest.h"
#include "platform/text/numeric_order.h"
#include "platform/text/utf16.h"

namespace sandbox::gateway {

namespace {

// The differences are gathered over the full length instead of stopping at the first one, so the
// time taken does not show how much of a signature was right.
bool sameInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

std::string signFields(const Fields& fields, std::string_view key) {
    // Pointers into `fields`, sorted in place of copies; the map's own order is not the signing
    // order.
    std::vector<const Fields::value_type*> sorted;
    for (const auto& field : fields)
        if (field.first != "sign") sorted.push_back(&field);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto* a, const auto* b) { return platform::numericAwareLess(a->first, b->first); });
    std::string text;
    for (const auto* field : sorted) {
        if (!text.empty()) text += '&';
        text += field->first + "=" + field->second;
    }
    // The key follows the last value with no "&": for a=1, b=2 and key K the text is "a=1&b=2K".
    text += key;
    return platform::md5Hex(text);
}

GatewayRequest readGatewayRequest(std::string_view body, std::string_view key) {
    GatewayRequest request;
    if (!platform::isValidUtf8(body)) return request;
    const auto parsed = platform::Value::parseJSON(body);
    if (!parsed || !parsed->isObject()) return request;
    request.extras = platform::Value::object();
    std::optional<std::string> sign;
    for (const auto& [name, value] : parsed->members()) {
        if (value.isString()) {
            if (name == "sign") {
                sign = value.text();
            } else if (!request.fields.emplace(name, value.text()).second) {
                return GatewayRequest{};  // a name twice: which one was signed?
            }
        } else if (value.isObject()) {
            request.extras.set(name, value);
        } else {
            // Numbers, booleans, nulls and arrays end the reading, since they have no place in the
            // signing text. A fresh request is returned so that no half-read fields remain.
            return GatewayRequest{};
        }
    }
    if (!sign || !sameInConstantTime(*sign, signFields(request.fields, key))) {
        request.status = GatewayRequest::Status::BadSignature;
        return request;
    }
    request.status = GatewayRequest::Status::Signed;
    return request;
}

platform::Value signedReply(const Fields& fields, std::string_view key, const platform::Value& extras) {
    platform::Value reply = platform::Value::object();
    for (const auto& [name, value] : fields) reply.set(name, value);
    // The default argument need not be an object, so its members are read only after this test.
    if (extras.isObject())
        for (const auto& [name, value] : extras.members()) reply.set(name, value);
    // Computed from the texts alone; the objects just added do not enter it.
    reply.set("sign", signFields(fields, key));
    return reply;
}

}  // namespace sandbox::gateway
