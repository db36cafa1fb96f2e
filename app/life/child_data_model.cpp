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
