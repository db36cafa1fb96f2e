/*
 * Turns the server's dictionaries into reader news posts. Both initialisers start from postFields,
 * which reads what the list and the details page share, and then add the fields of their own form.
 * Each dictionary is read once into a record that stands by itself.
 */
#include "app/news/hot_model.h"

#include "app/common/model_text.h"

namespace {

// The separator the server stores for a line break of a post's text.
constexpr std::string_view kLineBreakMark = "@$^%$#";

std::string withLineBreaks(std::string text) {
    // The search goes on one place after the inserted line feed: in "a@$^%$#b" the mark at 1
    // becomes a line feed and the next search starts at 2. Text already replaced is not looked at
    // again.
    for (size_t at = text.find(kLineBreakMark); at != std::string::npos; at = text.find(kLineBreakMark, at + 1))
        text.replace(at, kLineBreakMark.size(), "\n");
    return text;
}

// The type names of "model.type": each element of a list, or one object.
std::vector<std::string> typeNames(const platform::Value& dict) {
    std::vector<std::string> names;
    const platform::Value& types = dict["model.type"];
    if (types.isArray()) {
        // The full dotted key is used inside the element too, not a short name. An element without
        // a name still adds an entry, so the list keeps the server's count and order.
        for (size_t i = 0; i < types.count(); ++i) names.push_back(modelText(types[i], "model.type.hot_news_type_name"));
    } else if (types.isObject()) {
        names.push_back(modelText(types, "model.type.hot_news_type_name"));
    }
    return names;
}

// What a post of the list and of the details page both carry.
HotModel postFields(const platform::Value& dict) {
    HotModel model;
    // The callers repeat this test, because they get the empty record back and must not fill it
    // with "" texts.
    if (!dict.isObject()) return model;
    model.pkid = modelText(dict, "model.pkid");
    model.hot_news_title = modelText(dict, "model.hot_news_title");
    model.hot_news_modify_time = modelText(dict, "model.hot_news_modify_time");
    model.hot_news_comment_count = modelText(dict, "model.hot_news_comment_count");
    model.hot_news_praise_count = modelText(dict, "model.hot_news_praise_count");
    model.hot_news_address = modelText(dict, "model.hot_news_address");
    model.is_praiseed = modelText(dict, "model.is_praiseed");
    model.user_name = modelText(dict, "model.user_name");
    model.user_account = modelText(dict, "model.user_account");
    model.user_avatar = modelText(dict, "model.extend3");
    model.user_sex = modelText(dict, "model.user_sex");
    model.pic = PicModel::listFrom(dict, &PicModel::initWithHotDataDict);
    return model;
}

}  // namespace

HotModel HotModel::initWithDataDict(const platform::Value& dict) {
    HotModel model = postFields(dict);
    if (!dict.isObject()) return model;
    // The list form alone converts the line break marks; the details form below takes its content
    // as it comes.
    model.hot_news_content = withLineBreaks(modelText(dict, "model.hot_news_content"));
    model.hot_news_so_hot = modelText(dict, "model.hot_news_so_hot");
    model.hot_news_top = modelText(dict, "model.hot_news_top");
    return model;
}

HotModel HotModel::initWithDetailsDataDict(const platform::Value& dict) {
    HotModel model = postFields(dict);
    if (!dict.isObject()) return model;
    model.hot_news_content = modelText(dict, "model.hot_news_content");
    model.hot_news_lat = modelText(dict, "model.hot_news_lat");
    model.hot_news_lng = modelText(dict, "model.hot_news_lng");
    model.hot_news_type_name = modelText(dict, "model.type.hot_news_type_name");
    // The line above reads one name directly from the post, while this collects the names of all
    // types; a missing or other kind of value gives an empty list.
    model.type = typeNames(dict);
    return model;
}

// Looks at the first picture alone: if that one has no path the result is nothing, even when later
// pictures have one.
std::optional<std::string> HotModel::firstPicturePath() const {
    if (!pic || pic->empty()) return std::nullopt;
    return pic->front().headline_pic_path;
}
