#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/value/value.h"

// One picture of a reader news post, a headline or a group. Its path is
// relative to the city server's base address. The initialisers differ only
// in the key the path is read from.
class PicModel {
public:
    std::optional<std::string> pkid;               // "model.pic.pkid"
    std::optional<std::string> headline_pic_path;  // the picture's path on the city server

    // Headline pictures: "model.pic.headline_pic_path".
    static PicModel initWithDataDict(const platform::Value& dict);
    // Reader news pictures: "model.pic.hot_news_pic_path".
    static PicModel initWithHotDataDict(const platform::Value& dict);
    // Group pictures: "model.pic.group_pic_path".
    static PicModel initWithGroupDataDict(const platform::Value& dict);

    // The pictures under "model.pic": each object of an array, or a single
    // object as one picture; anything else gives none.
    static std::vector<PicModel> listFrom(const platform::Value& record, PicModel (*make)(const platform::Value&));

    bool operator==(const PicModel&) const = default;
};
