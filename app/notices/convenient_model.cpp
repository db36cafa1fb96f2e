/*
 * Turns one reply row into a service entry, reading both texts through modelText.
 */
#include "app/notices/convenient_model.h"

#include "app/common/model_text.h"

ConvenientModel ConvenientModel::initWithDataDict(const platform::Value& dict) {
    ConvenientModel m;
    m.cname = modelText(dict, "model.cname");
    m.phone = modelText(dict, "model.phone");
    return m;
}
