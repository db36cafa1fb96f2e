/*
 * Builds the signing text from pointers to the map's entries, sorted anew because the map's own
 * order puts "k10" before "k2". With k10=b and k2=a the result is "k2=a&k10=b".
 */
#include "app/wallet/gateway/parser_plat_signer.h"

#include <algorithm>
#include <vector>

#include "platform/text/numeric_order.h"

std::string ParserPlatSigner::getSignerString(const GatewayParams& params) {
    std::vector<const GatewayParams::value_type*> fields;
    fields.reserve(params.size());
    for (const auto& field : params) fields.push_back(&field);
    std::sort(fields.begin(), fields.end(),
              [](const auto* a, const auto* b) { return platform::numericAwareLess(a->first, b->first); });
    std::string text;
    for (const auto* field : fields) {
        // Every field adds at least "=", so only the first one finds the text empty.
        if (!text.empty()) text += '&';
        text += field->first;
        text += '=';
        text += field->second;
    }
    return text;
}
