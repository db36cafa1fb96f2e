#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// One comment on a reader news post ("hotNewsCommentList",
// "myHotNewsUnreadCommentList"), or, in a second form, one reply to a
// notification. The two forms fill disjoint fields; each reads every field
// of its own as text ("" for a missing value, null, "NULL" or "null").
class CommentModel {
public:
    // --- Notification reply ---
    std::optional<std::string> contentid;   // "model.contentid": the notification replied to
    std::optional<std::string> userid;      // "model.userid"
    std::optional<std::string> content;     // "model.content"
    std::optional<std::string> username;    // "model.username"
    std::optional<std::string> image;       // "model.image": avatar path
    std::optional<std::string> createdate;  // "model.createdate"

    // --- Reader news comment ---
    std::optional<std::string> pkid;                          // "model.pkid"
    std::optional<std::string> hot_news_comment_content;      // "model.hot_news_comment_content"
    std::optional<std::string> hot_news_comment_create_time;  // "model.hot_news_comment_create_time"
    // "model.hot_news_comment_from": "1" an official reply; this application sends "2".
    std::optional<std::string> hot_news_comment_from;
    std::optional<std::string> user_account;    // "model.user_account"
    std::optional<std::string> user_name;       // "model.user_name"
    std::optional<std::string> extend3;         // "model.extend3": avatar path on the city server
    std::optional<std::string> hot_news_pkid;   // "model.hot_news_pkid": the post commented on
    std::optional<std::string> hot_news_title;  // "model.hot_news_title"

    // Notification-reply form; a value that is not a dictionary gives an empty record.
    static CommentModel initWithDataDict(const platform::Value& dict);
    // Reader news comment form.
    static CommentModel initWithHotDataDict(const platform::Value& dict);

    bool isOfficial() const { return hot_news_comment_from == "1"; }

    bool operator==(const CommentModel&) const = default;
};
