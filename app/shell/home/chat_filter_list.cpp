/*
 * Keeps a list of account names in a property-list file, with no copy in memory: both reading and
 * adding load the file afresh. Adding reads the whole array, appends the account if it is new and
 * writes the whole array back.
 */
#include "app/shell/home/chat_filter_list.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/store/sandbox.h"
#include "platform/value/property_list.h"

namespace ChatFilterList {

std::string path() { return platform::Sandbox::documentsPath() + "/" + kFileName; }

std::vector<std::string> accounts() {
    std::vector<std::string> list;
    auto value = platform::readPropertyListFile(path());
    if (!value) return list;
    // Elements that are not text are skipped here, though save leaves them in the file.
    for (auto& item : value->items())
        if (item.isString()) list.push_back(item.stringValue());
    return list;
}

void save(const std::string& account) {
    if (account.empty()) return;
    auto value = platform::readPropertyListFile(path());
    // A root of another type, such as a dictionary, is replaced just like a missing file.
    if (!value || !value->isArray()) {
        value = platform::Value::array();
        if (!platform::writePropertyListFile(path(), *value)) platform::logWarning("chat filter list: cannot create the file");
    }
    const auto& items = value->items();
    const bool known = std::any_of(items.begin(), items.end(),
                                   [&](const platform::Value& item) { return item.isString() && item.stringValue() == account; });
    if (!known) value->push(account);
    if (!platform::writePropertyListFile(path(), *value)) platform::logWarning("chat filter list: cannot write the file");
}

}  // namespace ChatFilterList
