#pragma once

#include <string>

#include "platform/value/value.h"

// An activity as a stored record (no screen uses it): built from a
// "model."-style dictionary.
struct Activity {
    std::string pkId;
    std::string title;
    std::string fdate;

    // "model.fdate", "pkid" and "model.title"; an empty record for anything
    // that is no dictionary.
    static Activity initWithDataDict(const platform::Value& dict);

    // What a table store asks of the record.
    static constexpr const char* kTableName = "Activity";
    static constexpr const char* kPrimaryKey = "pkId";
    static constexpr int kTableVersion = 1;
    std::string description() const { return "content "; }
};
