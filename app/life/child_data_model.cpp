/*
 * Fills a child's record from one element of the school server's reply and picks the picture for
 * its review state. The codes stay text in the record and are turned into numbers at each
 * question, so a later change of approve_state or stu_sex shows in the next answer.
 */
#include "app/life/child_data_model.h"

#include "app/common/model_text.h"

ChildDataModel ChildDataModel::initWithDictionary(const platform::Value& dict) {
    ChildDataModel m;
    m.approve_state = modelText(dict, "approve_state");
    m.is_enable = modelText(dict, "is_enable");
    m.pkid = modelText(dict, "pkid");
    m.stu_class_id = modelText(dict, "stu_class_id");
    m.stu_name = modelText(dict, "stu_name");
    m.stu_school_id = modelText(dict, "stu_school_id");
    m.stu_sex = modelText(dict, "stu_sex");
    m.school_name = modelText(dict, "school_name");
    m.stu_pic = modelText(dict, "stu_pic");
    return m;
}

bool ChildDataModel::isGirl() const { return platform::Value(stu_sex).integerValue() != 0; }

std::optional<std::string> ChildDataModel::statePictureName() const {
    switch (platform::Value(approve_state).integerValue()) {
    case 0:
        return isGirl() ? "zvq_user_ing_female.png" : "zvq_user_ing_male.png";
    case 1:
        return isGirl() ? "verify_girl.png" : "verify_boy.png";
    case 2:
        return "zvq_user_cry.png";
    default:
        return std::nullopt;
    }
}
