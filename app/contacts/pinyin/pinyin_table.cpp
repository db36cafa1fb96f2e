/*
 * Loads the pinyin tables at the first lookup and answers from that one constant copy afterwards.
 * Codes below 5601 are searched by bisection in sorted ranges, higher ones in a hash map, and
 * initials by their offset in a string. Entries of the wrong shape are dropped while loading, and
 * a lookup that finds nothing gives an empty syllable or '#'.
 */
#include "app/contacts/pinyin/pinyin_table.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"

namespace {

constexpr char16_t kFirstHanzi = 0x4E00;
constexpr char16_t kLastHanzi = 0x9FA5;

// Both ends are inclusive, and all codes between them share the syllable.
struct Range {
    int first = 0;
    int last = 0;
    std::string syllable;
};

struct Tables {
    std::vector<Range> level1;  // ascending
    std::unordered_map<int, std::string> level2;
    std::string initials;       // one letter per code point from U+4E00
};

// Positions in a zone run from 1 to 94: 1694 passes, 1695 and 1700 do not.
bool isCharacterCode(int code) {
    const int position = code % 100;
    return position >= 1 && position <= 94;
}

Tables load() {
    Tables tables;
    auto path = platform::Bundle::main().pathForResource("pinyin.json");
    auto text = path ? platform::readFile(*path) : std::nullopt;
    auto json = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (!json || !json->isObject()) {
        platform::logError("pinyin table missing or unreadable: names get no pinyin");
        return tables;
    }
    const platform::Value& level1 = (*json)["gb2312Level1"];
    for (size_t i = 0; i < level1.count(); ++i) {
        const platform::Value& row = level1[i];
        // A row must be first code, last code, syllable; another shape is skipped and the rest
        // still load.
        if (row.count() != 3 || !row[0].isNumber() || !row[1].isNumber() || !row[2].isString()) continue;
        tables.level1.push_back(Range{.first = static_cast<int>(row[0].integerValue()),
                                      .last = static_cast<int>(row[1].integerValue()),
                                      .syllable = row[2].stringValue()});
    }
    // The bisection in hanziSyllableForGbCode needs this order, whatever order the file has.
    std::sort(tables.level1.begin(), tables.level1.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    for (const auto& [key, value] : (*json)["gb2312Level2"].members())
        if (value.isString()) tables.level2.emplace(static_cast<int>(platform::Value(key).integerValue()), value.stringValue());
    const platform::Value& initials = (*json)["initialLetters"];
    // Letters are found by offset, so the length must be exactly 0x9FA5 - 0x4E00 + 1 = 20902.
    // Otherwise the string stays empty and each lookup gives '#'.
    if (initials.isString() && initials.stringValue().size() == size_t(kLastHanzi - kFirstHanzi + 1))
        tables.initials = initials.stringValue();
    else
        platform::logError("pinyin table: the initial letters are missing or of the wrong length");
    return tables;
}

// The local static is initialised once, even when several threads ask first.
const Tables& tables() {
    static const Tables loaded = load();
    return loaded;
}

}  // namespace

std::string hanziSyllableForGbCode(int code) {
    if (!isCharacterCode(code)) return {};
    const Tables& t = tables();
    if (code >= 5601) {
        auto found = t.level2.find(code);
        return found == t.level2.end() ? std::string() : found->second;
    }
    // This finds the first range starting after the code, so the one before it is the only
    // candidate. With ranges starting at 1601 and 1603, code 1602 steps back to the first; a code
    // past that range's end lies in a gap and gives "".
    auto after = std::upper_bound(t.level1.begin(), t.level1.end(), code,
                                  [](int c, const Range& range) { return c < range.first; });
    if (after == t.level1.begin()) return {};
    const Range& range = *std::prev(after);
    return code <= range.last ? range.syllable : std::string();
}

char hanziInitialLetter(char16_t unit) {
    if (unit < kFirstHanzi || unit > kLastHanzi) return '#';
    const std::string& initials = tables().initials;
    const size_t index = unit - kFirstHanzi;
    return index < initials.size() ? initials[index] : '#';
}

namespace pinyin_table {

Shape shape() {
    const Tables& t = tables();
    Shape s;
    s.level1Ranges = static_cast<int>(t.level1.size());
    s.level1Ascending = true;
    // Comparing with the previous end catches overlaps as well as disorder.
    int previousLast = 0;
    for (const Range& range : t.level1) {
        if (range.first > range.last || range.first <= previousLast) s.level1Ascending = false;
        for (int code = range.first; code <= range.last; ++code)
            if (isCharacterCode(code)) ++s.level1Codes;
        previousLast = range.last;
    }
    s.level2Codes = static_cast<int>(t.level2.size());
    s.initialLetters = static_cast<int>(t.initials.size());
    return s;
}

}  // namespace pinyin_table
