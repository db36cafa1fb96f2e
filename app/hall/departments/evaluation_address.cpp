/*
 * Builds the evaluation address, reducing the numeric parts to their leading digits and escaping
 * the user's account.
 */
#include "app/hall/departments/evaluation_address.h"

#include <climits>

#include "app/common/web_modles_vc.h"
#include "platform/bundle/settings.h"
#include "platform/text/percent_escape.h"

namespace EvaluationAddress {

long long leadingNumber(std::string_view text, long long limit) {
    long long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        // Tested before multiplying, so number cannot pass the limit. With a limit of 2147483647,
        // "2147483647" is kept, since 214748364 is not above (limit - 7) / 10; with a last digit
        // of 8 the result is 0.
        if (number > (limit - digit) / 10) return 0;
        number = number * 10 + digit;
    }
    return number;
}

std::string make(std::string_view chatAccount, std::string_view userAccount, std::string_view regionCode) {
    return platform::Settings::shared().string(WebModlesVC::kSecondWebServerSetting) + std::string(kPath) +
           "?depUserAccount=" + std::to_string(leadingNumber(chatAccount, LONG_MAX)) +
           "&fGuid=&fName=&userAccount=" + platform::escapeFormValue(userAccount) +
           "&regionId=" + std::to_string(leadingNumber(regionCode, INT_MAX));
}

}  // namespace EvaluationAddress
