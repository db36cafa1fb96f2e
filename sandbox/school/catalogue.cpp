/*
 * Serves the city's schools, their classes and the class rolls from constant tables; nothing here
 * changes, so calls may come in any order. Only schools and pupils are stored: classes are
 * computed on request from the per-grade counts, and their ids carry the school and the grade.
 * Going back from a class id therefore takes a division to find the school, then a search of that
 * school's computed classes to confirm that the class exists.
 */
#include "sandbox/school/catalogue.h"

#include <array>
#include <charconv>

namespace sandbox::school {

namespace {

constexpr School kSchools[] = {
    {1, "文三路小学", "西湖区文三路 120 号", "0571-88011001"},
    {2, "学军小学", "西湖区学院路 30 号", "0571-88011002"},
    {3, "求是小学", "西湖区求是路 8 号", "0571-88011003"},
    {4, "保俶塔实验学校", "西湖区保俶路 66 号", "0571-88011004"},
    {5, "天长小学", "上城区天长路 11 号", "0571-88011005"},
    {6, "胜利小学", "上城区胜利路 25 号", "0571-88011006"},
    {7, "崇文实验学校", "上城区钱江路 5 号", "0571-88011007"},
    {8, "京都小学", "拱墅区京都路 18 号", "0571-88011008"},
    {9, "卖鱼桥小学", "拱墅区湖墅南路 101 号", "0571-88011009"},
    {10, "大关小学", "拱墅区大关路 77 号", "0571-88011010"},
    {11, "娃哈哈小学", "上城区秋涛路 19 号", "0571-88011011"},
    {12, "采荷第一小学", "上城区采荷路 3 号", "0571-88011012"},
    {13, "濮家小学", "上城区濮家路 40 号", "0571-88011013"},
    {14, "滨江第一小学", "滨江区江南大道 200 号", "0571-88011014"},
    {15, "闻涛小学", "滨江区闻涛路 9 号", "0571-88011015"},
    {16, "江南实验学校", "滨江区滨盛路 60 号", "0571-88011016"},
    {17, "文三路幼儿园", "西湖区文三路 90 号", "0571-88011017"},
    {18, "翠苑第一小学", "西湖区翠苑路 2 号", "0571-88011018"},
    {19, "竞舟小学", "西湖区竞舟路 50 号", "0571-88011019"},
    {20, "三墩小学", "西湖区三墩镇振华路 1 号", "0571-88011020"},
};

constexpr std::array<std::string_view, 6> kGrades = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级"};
// Classes per grade; the last grade has none.
constexpr std::array<int, 6> kClassCounts = {3, 4, 2, 3, 2, 0};
// Leaves room for grade and number below the school's part; a grade may have at most 9 classes
// before its ids run into the next grade's. Class 2 of grade 3 in school 1 is 100 + 30 + 2 = 132.
constexpr int kClassesPerSchool = 100;

// Class ids: the school's id times 100, plus the grade (1–6) times 10, plus
// the class number.
int classId(int school, int grade, int number) { return school * kClassesPerSchool + grade * 10 + number; }

constexpr Pupil kRoll[] = {
    // 文三路小学 三年级 2班 (class 132): 林小溪 is on the roll but registered by nobody.
    {"林小溪", "330106201701010028", "1", 132},
    {"林小满", "330106201601010015", "0", 131},
    {"周一航", "330106201501010031", "0", 221},
    {"赵小宝", "330106201801010046", "0", 111},
};

}  // namespace

std::span<const School> schools() { return kSchools; }

const School* schoolById(std::string_view id) {
    int value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    // Rejects an empty text, a number too large for int and trailing characters, so "7a" finds
    // nothing; "07" still reads as 7.
    if (error != std::errc() || end != id.data() + id.size()) return nullptr;
    for (const auto& school : kSchools)
        if (school.id == value) return &school;
    return nullptr;
}

std::span<const std::string_view> gradeNames() { return kGrades; }

std::vector<SchoolClass> classesOf(const School& school) {
    std::vector<SchoolClass> classes;
    for (std::size_t g = 0; g < kGrades.size(); ++g)
        for (int n = 1; n <= kClassCounts[g]; ++n)
            classes.push_back({classId(school.id, static_cast<int>(g) + 1, n), kGrades[g], std::to_string(n) + "班"});
    return classes;
}

// Checks just the school's part of the id: 161 yields school 1 although its grade 6 has no
// classes. Use classById() to learn whether the class exists.
const School* schoolOfClass(int id) {
    for (const auto& school : kSchools)
        if (id / kClassesPerSchool == school.id) return &school;
    return nullptr;
}

std::optional<SchoolClass> classById(int id) {
    const School* school = schoolOfClass(id);
    if (!school) return std::nullopt;
    for (auto& schoolClass : classesOf(*school))
        if (schoolClass.id == id) return schoolClass;
    return std::nullopt;
}

std::span<const Pupil> classRoll() { return kRoll; }

}  // namespace sandbox::school
