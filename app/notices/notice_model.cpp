/*
 * Copies six texts of one item into a fresh record through modelText and checks none of them, so
 * any mix of empty fields is accepted.
 */
#include "app/notices/notice_model.h"

#include "app/common/model_text.h"

NoticeModel NoticeModel::initWithDataDict(const platform::Value& dict) {
    NoticeModel m;
    m.pkid = modelText(dict, "model.pkid");
    m.subject = modelText(dict, "model.subject");
    m.content = modelText(dict, "model.content");
    m.noticetime = modelText(dict, "model.noticetime");
    m.noticetype = modelText(dict, "model.noticetype");
    m.htmlFlag = modelText(dict, "model.htmlFlag");
    return m;
}
