/*
 * Checks how names turn into pinyin and section titles, and the tables behind that. Syllables are
 * looked up by a GB2312 code, zone times 100 plus position, while initial letters are looked up by
 * UTF-16 unit. The tests combine chosen samples with full sweeps over both ranges, so a gap or
 * shift in a table shows up.
 */
#include <gtest/gtest.h>

#include "app/contacts/pinyin/chinese_to_pinyin.h"
#include "app/contacts/pinyin/pinyin_table.h"

namespace {

struct PinyinCase {
    std::string text;
    std::string pinyin;
};

TEST(PinyinTest, NamesBecomeUpperCasePinyinAndOnlyGb2312CharactersAddSyllables) {
    // Lower-case letters are raised by subtracting 0x20, which also hits their neighbours: "{" is
    // 0x7B and becomes 0x5B, "[". The underscore at 0x5F lies just below that range and stays.
    const PinyinCase cases[] = {
        {"张三", "ZHANGSAN"},
        {"李小明", "LIXIAOMING"},
        {"Tom张", "TOMZHANG"},
        {"a_b", "A_B"},
        {"0123 456", "0123 456"},
        {"`{|}~", "@[\\]^"},          // 0x60..0x7F lowered by 0x20
        {"张，三", "ZHANGSAN"},       // a GB2312 symbol adds nothing
        {"！？…", ""},                // symbols only
        {"😀张", "ZHANG"},            // four-byte GB18030: none of its digit bytes
        {"丂三", "SAN"},              // a GBK character whose second byte is ASCII
        {"𠀀", ""},
        {"张\xff三", "ZHANGSAN"},     // an ill-formed byte adds nothing
        {"呒嗯", "MN"},
        {"绿", "LU"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChineseToPinyin::pinyinFromChineseString(c.text), c.pinyin) << c.text;
    // Null and empty input both give null, whereas text made only of symbols gives an empty
    // string.
    EXPECT_EQ(ChineseToPinyin::pinyinFromChineseString(std::nullopt), std::nullopt);
    EXPECT_EQ(ChineseToPinyin::pinyinFromChineseString(std::string()), std::nullopt);
}

TEST(PinyinTest, SyllableTableRowsAndCodesWithoutCharacters) {
    // 5337 is zone 53, position 37. Positions run from 1 to 94, so 1795 and 1800 between two valid
    // zones must find nothing instead of a neighbour's syllable.
    const std::pair<int, std::string> rows[] = {
        {5337, "ZHANG"}, {4093, "SAN"}, {1601, "A"},    {1602, "A"},   {1603, "AI"},  {1615, "AI"},
        {1616, "AN"},    {1625, "ANG"}, {1628, "AO"},   {1637, "BA"},  {1654, "BA"},  {1788, "BING"},
        {1794, "BING"},  {1801, "BING"}, {1802, "BING"}, {5566, "ZU"},  {5574, "ZUAN"}, {5576, "ZUI"},
        {5580, "ZUN"},   {5582, "ZUO"}, {5589, "ZUO"},  {5601, "CHU"}, {5603, "WU"},  {5604, "GAI"},
        {5605, "NIAN"},  {6328, "M"},   {6437, "N"},    {8793, "HAN"}, {8794, "ZHA"},
        // No character: symbols, empty zones, the end of zone 55, off positions.
        {312, ""},       {1001, ""},    {1590, ""},     {5594, ""},    {1795, ""},    {1800, ""},
        {8795, ""},      {9401, ""},    {0, ""},        {-1601, ""},
    };
    for (const auto& [code, syllable] : rows) EXPECT_EQ(hanziSyllableForGbCode(code), syllable) << code;
}

TEST(PinyinTest, TablesHaveOneEntryPerCharacterAndNoInitialIUOrV) {
    const auto shape = pinyin_table::shape();
    // Zones 16 to 55 hold 40 × 94 = 3760 positions less the 5 unused ones at the end, giving 3755;
    // zones 56 to 87 hold 32 × 94 = 3008. The letters cover 0x4E00 to 0x9FA5, which is 20902
    // units.
    EXPECT_EQ(shape.level1Codes, 3755);
    EXPECT_TRUE(shape.level1Ascending);
    EXPECT_EQ(shape.level2Codes, 3008);
    EXPECT_EQ(shape.initialLetters, 20902);
    for (int zone = 16; zone <= 87; ++zone)
        for (int position = 1; position <= 94; ++position) {
            const int code = zone * 100 + position;
            // Zone 55 ends at position 89.
            if (zone == 55 && position > 89) continue;
            EXPECT_FALSE(hanziSyllableForGbCode(code).empty()) << code;
        }
    for (char32_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
        const char letter = hanziInitialLetter(static_cast<char16_t>(unit));
        // No pinyin syllable begins with i, u or v. The assertion stops at the first bad unit, so
        // a shifted table does not print thousands of failures.
        ASSERT_TRUE(letter >= 'a' && letter <= 'z' && letter != 'i' && letter != 'u' && letter != 'v')
            << std::hex << static_cast<unsigned>(unit);
    }
}

TEST(PinyinTest, InitialLettersOfTheTableAndTheSectionTitles) {
    // 0x4DFF and 0x9FA6 lie one step outside the table on either side and give '#', as do ASCII
    // characters.
    const std::pair<char16_t, char> letters[] = {
        {0x4DFF, '#'}, {0x4E00, 'y'}, {0x4E01, 'd'}, {0x4E02, 'k'}, {0x4E03, 'q'}, {0x4E04, 's'},
        {0x4E05, 'x'}, {0x9FA5, 'y'}, {0x9FA6, '#'}, {u'张', 'z'}, {u'王', 'w'},   {u'李', 'l'},
        {u'陈', 'c'},  {u'黄', 'h'},  {u'曾', 'c'},  {u'长', 'z'}, {u'单', 'd'},   {u'覃', 't'},
        {u'沈', 's'},  {u'A', '#'},   {u'8', '#'},   {u' ', '#'},
    };
    for (const auto& [unit, letter] : letters)
        EXPECT_EQ(hanziInitialLetter(unit), letter) << std::hex << static_cast<unsigned>(unit);

    // 沈 is filed under C although its initial letter above is 's', so a title is not simply that
    // letter in upper case.
    const std::pair<std::optional<std::string>, std::string> titles[] = {
        {"zhang", "Z"}, {"张", "Z"}, {"1abc", "#"}, {"\u9FA6", "#"}, {"沈", "C"}, {"Bob", "B"},
        {"", "#"},      {std::nullopt, "#"}, {"😀", "#"},
    };
    for (const auto& [text, title] : titles) EXPECT_EQ(ChineseToPinyin::sortSectionTitle(text), title) << text.value_or("nil");
}

}  // namespace
