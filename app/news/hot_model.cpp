#include "app/news/hot_model.h"

#include "app/common/model_text.h"

namespace {

// The separator the server stores for a line break of a post's text.
constexpr std::string_view kLineBreakMark = "@$^%$#";

std::string withLineBreaks(std::string text) {
    for (size_t at = text.find(kLineBreakMark); at != std::string::npos; at = text.find(kLineBreakMark, at + 1))
        text.replace(at, kLineBreakMark.size(), "\n");
    return text;
}

}  // namespace

HotModel HotModel::initWithDataDict(const platform::Value& dict) {
    HotModel model;
    if (!dict.isObject()) return model;
    model.pkid = modelText(dict, "model.pkid");
    model.hot_news_title = modelText(dict, "model.hot_news_title");
    model.hot_news_content = withLineBreaks(modelText(dict, "model.hot_news_content"));
    model.hot_news_modify_time = modelText(dict, "model.hot_news_modify_time");
    model.hot_news_comment_count = modelText(dict, "model.hot_news_comment_count");
    model.hot_news_praise_count = modelText(dict, "model.hot_news_praise_count");
    model.is_praiseed = modelText(dict, "model.is_praiseed");
    model.hot_news_address = modelText(dict, "model.hot_news_address");
    model.user_account = modelText(dict, "model.user_account");
    model.user_name = modelText(dict, "model.user_name");
    model.user_avatar = modelText(dict, "model.extend3");
    model.user_sex = modelText(dict, "model.user_sex");
    model.hot_news_so_hot = modelText(dict, "model.hot_news_so_hot");
    model.hot_news_top = modelText(dict, "model.hot_news_top");
    model.pic = PicModel::listFrom(dict, &PicModel::initWithHotDataDict);
    return model;
}

std::optional<std::string> HotModel::firstPicturePath() const {
    if (!pic || pic->empty()) return std::nullopt;
    return pic->front().headline_pic_path;
}
