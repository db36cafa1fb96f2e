#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// The one reader of every wallet reply, {"flag", "data"}: "flag" the text
// "1" is success and "data" then the hexadecimal cipher of the answer (JSON,
// or a plain text for the order deletion); any other flag is a refusal whose
// "data" is the user's message. Logs the body with "ZODOZEReturn".
struct WalletReply {
    enum class Outcome {
        NoReply,     // the connection failed
        Unreadable,  // not a JSON object, or success data that does not decipher (or parse)
        Refused,     // another flag: `message`
        Succeeded,   // `answer` (Json) or `text` (Text)
    };
    enum class Shape { Json, Text };

    Outcome outcome = Outcome::NoReply;
    std::string message;
    platform::Value answer;
    std::string text;
    // The body was a JSON object with "flag" "1", whether or not its data
    // deciphered.
    bool flaggedSuccess = false;

    static WalletReply read(const std::optional<std::string>& body, Shape shape = Shape::Json);
    // The reading without the log line (the fuzz harness's entry).
    static WalletReply parse(const std::optional<std::string>& body, Shape shape = Shape::Json);

    bool succeeded() const { return outcome == Outcome::Succeeded; }
    bool refused() const { return outcome == Outcome::Refused; }
};
