/*
 * Turns a server dictionary into a comment record through one of two factories, each filling only
 * its own group of fields. The other group stays unset, which keeps the two forms distinguishable.
 */
#include "app/news/comment_model.h"

#include "app/common/model_text.h"

CommentModel CommentModel::initWithDataDict(const platform::Value& dict) {
    CommentModel model;
    // Here the fields stay nullopt, whereas an object lacking a key gives "" for it; the two
    // results therefore compare unequal.
    if (!dict.isObject()) return model;
    model.contentid = modelText(dict, "model.contentid");
    model.userid = modelText(dict, "model.userid");
    model.content = modelText(dict, "model.content");
    model.username = modelText(dict, "model.username");
    model.image = modelText(dict, "model.image");
    model.createdate = modelText(dict, "model.createdate");
    return model;
}

CommentModel CommentModel::initWithHotDataDict(const platform::Value& dict) {
    CommentModel model;
    if (!dict.isObject()) return model;
    model.pkid = modelText(dict, "model.pkid");
    model.hot_news_comment_content = modelText(dict, "model.hot_news_comment_content");
    model.hot_news_comment_create_time = modelText(dict, "model.hot_news_comment_create_time");
    // This value decides isOfficial(): "1" makes it true, while "2", "" or an unset field makes it
    // false.
    model.hot_news_comment_from = modelText(dict, "model.hot_news_comment_from");
    model.user_account = modelText(dict, "model.user_account");
    model.user_name = modelText(dict, "model.user_name");
    model.extend3 = modelText(dict, "model.extend3");
    model.hot_news_pkid = modelText(dict, "model.hot_news_pkid");
    model.hot_news_title = modelText(dict, "model.hot_news_title");
    return model;
}
