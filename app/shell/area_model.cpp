/*
 * Reads the region lists from a JSON resource in the main bundle and turns each valid row into an
 * areaModel. Both public loaders go through loadList and differ only in the key they pass, so they
 * share the parsing and the row checks. The file is read again on every call, and failures are
 * logged, not reported, so a caller cannot tell a broken file from an empty list.
 */
#include "app/shell/area_model.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"

namespace {

// Checks the form only: "123456" passes, "12345" and "12345a" do not. Whether such a division
// exists is not asked.
bool isDivisionCode(const std::string& code) {
    return code.size() == 6 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<areaModel> loadList(std::string_view listKey) {
    std::vector<areaModel> list;
    const auto& bundle = platform::Bundle::main();
    auto path = bundle.pathForResource(areaModel::kResourceName);
    std::optional<std::string> text = path ? platform::readFile(*path) : std::nullopt;
    std::string error;
    // A missing file skips the parse, so the test below covers a missing, unreadable or malformed
    // file alike.
    std::optional<platform::Value> root = text ? platform::Value::parseJSON(*text, &error) : std::nullopt;
    if (!root || !root->isObject()) {
        platform::logError("areaModel: " + std::string(areaModel::kResourceName) + " is missing or malformed " +
                           error);
        return list;
    }
    for (const auto& row : (*root)[listKey].items()) {
        auto area = row["area"].asString();
        auto number = row["areaNumber"].asString();
        if (!area || area->empty() || !number || !isDivisionCode(*number)) {
            platform::logError("areaModel: region row left out: " + row.toJSON());
            continue;
        }
        list.push_back(areaModel::initWithArea(std::move(*area), std::move(*number)));
    }
    return list;
}

}  // namespace

areaModel areaModel::initWithArea(std::string area, std::string areaNumber) {
    areaModel model;
    model.area = std::move(area);
    model.areaNumber = std::move(areaNumber);
    return model;
}

std::vector<areaModel> areaModel::areaLoadDistributionArea() { return loadList("served"); }

std::vector<areaModel> areaModel::areaLoadDeveloperArea() { return loadList("inPreparation"); }
