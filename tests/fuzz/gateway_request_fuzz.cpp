// The sandbox gateway's request check: any body reads without a fault, a
// body signed with the key holds, and the same body with one value changed
// never does.
#include <string>

#include "platform/text/utf16.h"
#include "platform/value/value.h"
#include "sandbox/gateway/gateway_request.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = fuzz::parts(data, size, 4);
    const std::string key = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
    const auto read = sandbox::gateway::readGatewayRequest(pieces[0], key);
    if (read.status == sandbox::gateway::GatewayRequest::Status::Signed)
        FUZZ_CHECK(sandbox::gateway::signFields(read.fields, key).size() == 32);

    // Two fields of the input, signed (texts a JSON body carries as they are).
    if (!platform::isValidUtf8(pieces[1]) || !platform::isValidUtf8(pieces[2])) return 0;
    sandbox::gateway::Fields fields{{"txCode", "queryCardBinProcess"}, {std::string(pieces[1]), std::string(pieces[2])}};
    if (fields.contains("sign")) return 0;
    const platform::Value body = sandbox::gateway::signedReply(fields, key);
    const std::string text = body.toJSON();
    const auto signedRead = sandbox::gateway::readGatewayRequest(text, key);
    FUZZ_CHECK(signedRead.status == sandbox::gateway::GatewayRequest::Status::Signed);

    const auto& change = pieces[3];
    if (change.empty()) return 0;
    platform::Value changed = body;
    const std::string name = change[0] % 2 ? std::string(pieces[1]) : std::string("txCode");
    const std::string value = body[name].stringValue() + std::string(change.substr(1)) + "x";
    changed.set(name, value);
    FUZZ_CHECK(sandbox::gateway::readGatewayRequest(changed.toJSON(), key).status !=
               sandbox::gateway::GatewayRequest::Status::Signed);
    return 0;
}
