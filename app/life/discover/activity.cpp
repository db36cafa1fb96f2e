/*
 * Reads an activity record from a dictionary whose date and title keys carry a "model." prefix
 * while "pkid" does not.
 */
#include "app/life/discover/activity.h"

#include "app/common/model_text.h"

Activity Activity::initWithDataDict(const platform::Value& dict) {
    Activity activity;
    if (!dict.isObject()) return activity;
    activity.fdate = modelText(dict, "model.fdate");
    activity.pkId = modelText(dict, "pkid");
    activity.title = modelText(dict, "model.title");
    return activity;
}
