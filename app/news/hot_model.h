#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/news/pic_model.h"
#include "platform/value/value.h"

// One reader news post ("爆料"), in the list form a "hotNewsList" or
// "myHotNewsList" record gives, or in the detail form of a "hotNewsView"
// reply. A record made with the plain initialiser has no values and no
// lists; one built from a dictionary has a text in every field its form
// reads ("" for a missing value, null, "NULL" or "null") and a picture list
// (the detail form also a type list). Fields the form does not read stay
// without a value.
class HotModel {
public:
    std::optional<std::string> pkid;                    // "model.pkid"
    std::optional<std::string> hot_news_title;          // "model.hot_news_title"
    // "model.hot_news_content"; the list form turns every "@$^%$#" into a
    // line feed, the detail form keeps the text as received.
    std::optional<std::string> hot_news_content;
    std::optional<std::string> hot_news_modify_time;    // "model.hot_news_modify_time"
    std::optional<std::string> hot_news_comment_count;  // "model.hot_news_comment_count"
    std::optional<std::string> hot_news_praise_count;   // "model.hot_news_praise_count"
    std::optional<std::string> is_praiseed;             // "model.is_praiseed": "1" praised by the asking user
    std::optional<std::string> hot_news_address;        // "model.hot_news_address"
    std::optional<std::string> hot_news_lat;            // "model.hot_news_lat" (detail form)
    std::optional<std::string> hot_news_lng;            // "model.hot_news_lng" (detail form)
    std::optional<std::string> user_account;            // "model.user_account"
    std::optional<std::string> user_name;               // "model.user_name"
    std::optional<std::string> user_avatar;             // "model.extend3": path on the city server
    std::optional<std::string> user_sex;                // "model.user_sex": "1" male, "2" female
    std::optional<std::string> hot_news_so_hot;         // "model.hot_news_so_hot" (list form)
    std::optional<std::string> hot_news_top;            // "model.hot_news_top" (list form)
    // "model.type.hot_news_type_name" at the reply's top level (detail form).
    std::optional<std::string> hot_news_type_name;
    // The type names, one per element of "model.type" (detail form).
    std::optional<std::vector<std::string>> type;
    std::optional<std::vector<PicModel>> pic;           // "model.pic": a list or one record

    // The list form; a value that is not a dictionary gives an empty record.
    static HotModel initWithDataDict(const platform::Value& dict);
    // The detail form, from the whole "hotNewsView" reply.
    static HotModel initWithDetailsDataDict(const platform::Value& dict);

    // The first picture's path, when there is one.
    std::optional<std::string> firstPicturePath() const;
    std::size_t pictureCount() const { return pic ? pic->size() : 0; }

    bool operator==(const HotModel&) const = default;
};
