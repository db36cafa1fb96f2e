#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox::school {

// The city's schools as the school server lists them: fixed sample records
// of the sandbox's own, with the grades and classes of each and the class
// rolls the review checks a registration against.
struct School {
    int id = 0;
    std::string_view name;
    std::string_view address;
    std::string_view phone;
};

struct SchoolClass {
    int id = 0;  // unique over every school
    std::string_view grade;
    std::string name;  // "2班"
};

struct Pupil {
    std::string_view name;
    std::string_view idCard;
    std::string_view sex;  // "0" a boy, "1" a girl
    int classId = 0;
};

// The 20 schools in list order.
std::span<const School> schools();
const School* schoolById(std::string_view id);

// The six grades' names in order; each school has the same grades, the last
// one without classes.
std::span<const std::string_view> gradeNames();
// Every class of a school, grade by grade.
std::vector<SchoolClass> classesOf(const School& school);
const School* schoolOfClass(int classId);
std::optional<SchoolClass> classById(int classId);

// The pupils on the class rolls.
std::span<const Pupil> classRoll();

}  // namespace sandbox::school
