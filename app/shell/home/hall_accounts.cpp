/*
 * Looks up a region's messaging account in a table held in the settings. Each lookup builds the
 * table again through rows, so its order and filtering apply to all of them. The stored region is
 * tried first, then the table's first row.
 */
#include "app/shell/home/hall_accounts.h"

#include "platform/bundle/settings.h"
#include "platform/store/user_defaults.h"

namespace HallAccounts {

std::vector<Row> rows() {
    std::vector<Row> table;
    const platform::Value list = platform::Settings::shared().value(kSetting);
    for (auto& row : list.items()) {
        Row r{row["code"].stringValue(), row["name"].stringValue(), row["account"].stringValue()};
        // Rows without a code or an account are dropped, so city() gives the first usable row, not
        // necessarily the first one configured.
        if (!r.code.empty() && !r.account.empty()) table.push_back(std::move(r));
    }
    return table;
}

std::optional<std::string> accountFor(long long code) {
    for (auto& row : rows())
        if (platform::Value(row.code).integerValue() == code) return row.account;
    return std::nullopt;
}

std::optional<Row> city() {
    auto table = rows();
    if (table.empty()) return std::nullopt;
    return table.front();
}

std::string accountForStoredRegion() {
    const auto pos = platform::UserDefaults::standard().stringForKey("pos");
    if (pos && !pos->empty())
        if (auto account = accountFor(platform::Value(*pos).integerValue())) return *account;
    auto row = city();
    return row ? row->account : std::string();
}

}  // namespace HallAccounts
