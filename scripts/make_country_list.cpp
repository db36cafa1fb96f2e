// Writes resources/country.json, the country-code picker's list, from the region
// table of KTTool::getLocalCodes (one "XX code" pair a line in codes.txt) and
// ICU's Chinese region names; sections are the first letters of the names' pinyin.
//   g++ -std=c++20 make_country_list.cpp $(pkg-config --cflags --libs icu-i18n icu-uc)
//   ./a.out < codes.txt > resources/country.json
#include <algorithm>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>
int main() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) { std::cerr << "no translit\n"; return 1; }
    std::istream& in = std::cin;
    std::string region, code;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
    icu::Locale zh("zh", "CN");
    while (in >> region >> code) {
        icu::UnicodeString name;
        icu::Locale("", region.c_str()).getDisplayCountry(zh, name);
        std::string utf8; name.toUTF8String(utf8);
        icu::UnicodeString latin = name; t->transliterate(latin);
        std::string key; latin.tempSubString(0, 1).toUTF8String(key);
        if (key.empty() || key[0] < 'A' || key[0] > 'Z') key = "#";
        std::string sortKey; latin.toUTF8String(sortKey);
        sections[key].push_back({sortKey, utf8 + "+" + code});
    }
    std::cout << "{\n";
    bool firstSection = true;
    for (auto& [key, entries] : sections) {
        std::sort(entries.begin(), entries.end());
        std::cout << (firstSection ? "" : ",\n") << "  \"" << key << "\": [";
        firstSection = false;
        for (size_t i = 0; i < entries.size(); ++i) std::cout << (i ? ", " : "") << "\"" << entries[i].second << "\"";
        std::cout << "]";
    }
    std::cout << "\n}\n";
}
