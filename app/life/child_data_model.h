#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// One child of the signed-in user as the school server lists it.
class ChildDataModel {
public:
    ChildDataModel() = default;
    // Copies the nine keys of the same names; class_name stays empty.
    static ChildDataModel initWithDictionary(const platform::Value& dict);

    std::string approve_state;  // "0" waiting, "1" approved, "2" rejected
    std::string is_enable;
    std::string pkid;
    std::string stu_class_id;
    std::string stu_name;
    std::string stu_school_id;
    std::string stu_sex;  // "0" a boy, any other code a girl (see isGirl)
    std::string school_name;
    std::string class_name;
    std::string stu_pic;

    // The school server's one reading of "stu_sex" (a number or a digit
    // text): 0 a boy, anything else a girl.
    bool isGirl() const;
    // The tile and row picture of the review state: waiting and approved by
    // the child's sex, "zvq_user_cry.png" when rejected, none otherwise.
    std::optional<std::string> statePictureName() const;

    bool operator==(const ChildDataModel&) const = default;
};
