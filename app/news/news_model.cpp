/*
 * Turns one dictionary into a headline record, with modelText reading the texts and PicModel the
 * pictures, and gives access to the first picture's path.
 */
#include "app/news/news_model.h"

#include "app/common/model_text.h"

NewsModel NewsModel::initWithDataDict(const platform::Value& dict) {
    NewsModel model;
    // Anything but an object yields a record with all fields unset, not one with empty texts.
    if (!dict.isObject()) return model;
    model.pkid = modelText(dict, "model.pkid");
    model.headline_title = modelText(dict, "model.headline_title");
    model.headline_modify_time = modelText(dict, "model.headline_modify_time");
    model.headline_view_count = modelText(dict, "model.headline_view_count");
    model.headline_content = modelText(dict, "model.headline_content");
    model.pic = PicModel::listFrom(dict, &PicModel::initWithDataDict);
    return model;
}

std::optional<std::string> NewsModel::firstPicturePath() const {
    if (!pic || pic->empty()) return std::nullopt;
    return pic->front().headline_pic_path;
}
