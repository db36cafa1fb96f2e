/*
 * Posts the three requests around an SMS code and turns each reply into a small answer type. Each
 * request function gives a received body to its reader, while a missing body bypasses the reader
 * and becomes NoReply.
 */
#include "app/account/sms_code_requests.h"

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"

// Success is tested first, so a free number stays Free whatever message comes along. Otherwise the
// message decides: some text gives Taken, an empty one CheckFailed.
PhoneCheck readPhoneCheck(const CityServerReply& reply) {
    if (reply.succeeded(CityAccount::kIsunique.test)) return PhoneCheck::Free;
    return reply.message().empty() ? PhoneCheck::CheckFailed : PhoneCheck::Taken;
}

void requestPhoneCheck(const std::string& phone, std::function<void(PhoneCheck)> completion) {
    CityServer::post(CityAccount::isunique(phone), [completion = std::move(completion)](std::optional<std::string> body) {
        completion(body ? readPhoneCheck(CityServerReply::parse(*body)) : PhoneCheck::NoReply);
    });
}

CodeSending readCodeSending(const CityServerReply& reply) {
    return reply.succeeded(CityAccount::kGetcode.test) ? CodeSending::Sent : CodeSending::NotSent;
}

void requestSmsCode(const std::string& phone, std::function<void(CodeSending)> completion) {
    CityServer::post(CityAccount::getcode(phone), [completion = std::move(completion)](std::optional<std::string> body) {
        completion(body ? readCodeSending(CityServerReply::parse(*body)) : CodeSending::NoReply);
    });
}

// The server's message is kept with each of the three outcomes.
CodeCheckAnswer readCodeCheck(const CityServerReply& reply) {
    switch (reply.outcome(CityAccount::kRegcode.test)) {
        case CityOutcome::Success: return {CodeCheck::Right, reply.message()};
        case CityOutcome::Failure: return {CodeCheck::Wrong, reply.message()};
        // Leaves the switch for the Undecided return below.
        case CityOutcome::Ignored: break;
    }
    return {CodeCheck::Undecided, reply.message()};
}

void requestCodeCheck(const std::string& phone, const std::string& code,
                      std::function<void(CodeCheckAnswer)> completion) {
    CityServer::post(CityAccount::regcode(phone, code),
                     [completion = std::move(completion)](std::optional<std::string> body) {
                         // The default answer already means NoReply with an empty message.
                         completion(body ? readCodeCheck(CityServerReply::parse(*body)) : CodeCheckAnswer{});
                     });
}
