#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/news/pic_model.h"
#include "platform/value/value.h"

// One reader news post ("爆料") in its list form, as a "hotNewsList" record
// gives it. A record made with the plain initialiser has no values and no
// picture list; one built from a dictionary has a text in every field it
// reads ("" for a missing value, null, "NULL" or "null") and a picture list.
class HotModel {
public:
    std::optional<std::string> pkid;                    // "model.pkid"
    std::optional<std::string> hot_news_title;          // "model.hot_news_title"
    // "model.hot_news_content", with every "@$^%$#" turned into a line feed.
    std::optional<std::string> hot_news_content;
    std::optional<std::string> hot_news_modify_time;    // "model.hot_news_modify_time"
    std::optional<std::string> hot_news_comment_count;  // "model.hot_news_comment_count"
    std::optional<std::string> hot_news_praise_count;   // "model.hot_news_praise_count"
    std::optional<std::string> is_praiseed;             // "model.is_praiseed": "1" praised by the user
    std::optional<std::string> hot_news_address;        // "model.hot_news_address"
    std::optional<std::string> user_account;            // "model.user_account"
    std::optional<std::string> user_name;               // "model.user_name"
    std::optional<std::string> user_avatar;             // "model.extend3": path on the city server
    std::optional<std::string> user_sex;                // "model.user_sex"
    std::optional<std::string> hot_news_so_hot;         // "model.hot_news_so_hot"
    std::optional<std::string> hot_news_top;            // "model.hot_news_top"
    std::optional<std::vector<PicModel>> pic;           // "model.pic": a list or one record

    // The list form; a value that is not a dictionary gives an empty record.
    static HotModel initWithDataDict(const platform::Value& dict);

    // The first picture's path, when there is one.
    std::optional<std::string> firstPicturePath() const;
};
