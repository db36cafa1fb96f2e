#pragma once

#include <string>
#include <vector>

#include "platform/value/value.h"


// The government news of a region as "zwyw/zwyw_class" answers it: the
// classes in reply order, each with its tab title, its type and its first
// page of items. Elements that are no object are left out; a class without
// a list of items has none.
struct NewsClass {
    std::string typeName;
    std::string type;
    std::vector<platform::Value> items;

    // The class that has no further pages.
    bool isUnpaged() const;
};

namespace NewsRecords {

// "data" → "classData" of a class reply's data.
std::vector<NewsClass> classes(const platform::Value& data);
// The tab title of list i: the fixed page names of the first three
// classes, the class's own "typeName" beyond them.
std::string pageName(std::size_t index, const NewsClass& newsClass);

}  // namespace NewsRecords
