#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// Name, picture address, file type and account of an attachment or of a
// group member.
struct SessionModel {
    std::optional<std::string> name;
    std::optional<std::string> imageURL;
    std::optional<std::string> fileType;
    std::optional<std::string> user_account;

    // From an attachment's "attachment.name", "attachment.url" and
    // "attachment.type" (read as record texts: missing, null, "NULL" and
    // "null" are empty). user_account stays absent; the contact store sets
    // it from its rows. No dictionary (absent) leaves every field absent.
    static SessionModel initData(const platform::Value& dict);

    // Sets name from "name" and imageURL from "image_url" as given: a
    // missing key leaves the field absent, a number reads as its text, null
    // as the empty text; "null" stays "null".
    void initializeDataWithInfo(const platform::Value& dict);
};
