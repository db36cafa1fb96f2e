/*
 * Turns the children's reply into records, and gives nothing rather than an empty list when there
 * are none.
 */
#include "app/life/child_list.h"

#include "platform/value/value.h"

std::optional<std::vector<ChildDataModel>> readChildList(const platform::Value& data) {
    if (!data.isArray() || data.count() == 0) return std::nullopt;
    std::vector<ChildDataModel> children;
    for (const auto& item : data.items()) children.push_back(ChildDataModel::initWithDictionary(item));
    return children;
}
