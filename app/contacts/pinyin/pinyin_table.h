#pragma once

#include <string>
#include <string_view>

// The pinyin tables of the contact lists, read once from the resource
// "pinyin.json" (made by scripts/make_pinyin_table.py): the syllable of every
// GB2312 character and the initial letter of every character U+4E00 to
// U+9FA5. A missing or malformed file gives empty tables (logged once).
// Safe from any thread.

// The upper-case syllable of a GB2312 zone-position code (zone * 100 +
// position), or "" for a code that holds no Chinese character.
std::string hanziSyllableForGbCode(int code);

// The lower-case pinyin initial of one UTF-16 unit from U+4E00 to U+9FA5,
// else '#'.
char hanziInitialLetter(char16_t unit);

namespace pinyin_table {
// The number of entries of each table, for the tests of their shape.
struct Shape {
    int level1Ranges = 0;
    int level1Codes = 0;
    bool level1Ascending = false;
    int level2Codes = 0;
    int initialLetters = 0;
};
Shape shape();
}  // namespace pinyin_table
