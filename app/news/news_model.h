#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/news/pic_model.h"
#include "platform/value/value.h"

// One headline or market item of the headline servlet. A record made with
// the plain initialiser has no values and no picture list; one built from a
// dictionary has a text in every field ("" for a missing value, null,
// "NULL" or "null") and a picture list, possibly empty.
class NewsModel {
public:
    std::optional<std::string> pkid;                  // "model.pkid"
    std::optional<std::string> headline_title;        // "model.headline_title"
    std::optional<std::string> headline_modify_time;  // "model.headline_modify_time"
    std::optional<std::string> headline_view_count;   // "model.headline_view_count"
    std::optional<std::string> headline_content;      // "model.headline_content": body page path
    std::optional<std::vector<PicModel>> pic;         // "model.pic": a list or one record

    static NewsModel initWithDataDict(const platform::Value& dict);

    std::optional<std::string> firstPicturePath() const;
};
