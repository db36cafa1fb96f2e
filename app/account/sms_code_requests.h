#pragma once

#include <functional>
#include <string>

class CityServerReply;

// The requests the registration and reset steps make around an SMS code, each
// with the one reader of its reply. Completions run on the main queue.

// "isunique": whether a number belongs to an account.
enum class PhoneCheck {
    Taken,        // "result" 1 with a message: the number has an account
    CheckFailed,  // "result" 1 without a message (also no "result", not JSON)
    Free,         // any other "result"
    NoReply,
};
PhoneCheck readPhoneCheck(const CityServerReply& reply);
void requestPhoneCheck(const std::string& phone, std::function<void(PhoneCheck)> completion);

// "getcode" of the accounts servlet: an SMS code to the number.
enum class CodeSending { Sent, NotSent, NoReply };
CodeSending readCodeSending(const CityServerReply& reply);
void requestSmsCode(const std::string& phone, std::function<void(CodeSending)> completion);

// "regcode": the server's check of a typed code.
enum class CodeCheck {
    Right,      // "result" 0
    Wrong,      // "result" 1 (also no "result", not JSON)
    Undecided,  // any other "result"
    NoReply,
};
struct CodeCheckAnswer {
    CodeCheck check = CodeCheck::NoReply;
    std::string message;
};
CodeCheckAnswer readCodeCheck(const CityServerReply& reply);
void requestCodeCheck(const std::string& phone, const std::string& code, std::function<void(CodeCheckAnswer)> completion);
