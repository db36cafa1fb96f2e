#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/account/city_server.h"
#include "app/news/comment_model.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_type.h"

// The operations of the reader news servlet "hotNews.cw": one form builder
// per operation and caller (fields in the order each caller builds them),
// and one reader per reply shape. Every screen that talks to the servlet
// (the feed, the detail, the unread comments, the home page's card and the
// hub's counts) builds its requests here. The acting user is named only by
// the user id sent, as the servlet expects.
namespace HotNewsRequests {

inline constexpr CityOperation kList{CityServlets::kHotNews, "hotNewsList"};
inline constexpr CityOperation kMyList{CityServlets::kHotNews, "myHotNewsList"};
inline constexpr CityOperation kUnreadCount{CityServlets::kHotNews, "myHotNewsUnreadCommentTotalCount"};
inline constexpr CityOperation kUnreadList{CityServlets::kHotNews, "myHotNewsUnreadCommentList"};
inline constexpr CityOperation kView{CityServlets::kHotNews, "hotNewsView"};
inline constexpr CityOperation kCommentList{CityServlets::kHotNews, "hotNewsCommentList"};
inline constexpr CityOperation kPraiseSave{CityServlets::kHotNews, "hotNewsPraiseSave"};
inline constexpr CityOperation kCommentSave{CityServlets::kHotNews, "hotNewsCommentSave"};
inline constexpr CityOperation kDelete{CityServlets::kHotNews, "hotNewsDelete"};
inline constexpr CityOperation kSave{CityServlets::kHotNews, "hotNewsSave"};
inline constexpr CityOperation kTypeList{CityServlets::kHotNews, "hotNewsTypeList"};

// The title every post carries.
inline constexpr const char* kPostTitle = "爆料标题";

inline constexpr int kFeedPageSize = 15;
inline constexpr int kEmbeddedPageSize = 8;
inline constexpr int kUnreadPageSize = 10;
inline constexpr int kCommentPageSize = 20;

enum class Order { ByTime = 1, ByComments = 2 };

// The signed-in user's id three ways: as stored; "" for a missing one or the
// words "NULL"/"null"; "0" for an empty one.
std::string userIdAsStored();
std::string userIdOrEmpty();
std::string userIdOrZero();

// "hotNewsList": the feed's pages (15 all posts, 8 embedded) and the home
// page's card (order by time, page 1 of 1).
CityRequest list(Order order, int pageNo, int pageSize);
CityRequest homeCardList();
// "myHotNewsList": the feed's my-posts pages, and the hub's count (page "0",
// size "1"; read with readTotal).
CityRequest myList(int pageNo, int pageSize);
CityRequest myListCount();
// "myHotNewsUnreadCommentTotalCount" (read with readUnreadCount).
CityRequest unreadCount();
// "myHotNewsUnreadCommentList", ten to a page.
CityRequest unreadList(int pageNo);
// "hotNewsView" and "hotNewsCommentList" (twenty to a page).
CityRequest view(const std::string& pkid);
CityRequest commentList(const std::string& pkid, int pageNo, int pageSize = kCommentPageSize);
// "hotNewsPraiseSave" and "hotNewsCommentSave" (the text as typed, from "2").
CityRequest praiseSave(const std::string& pkid);
CityRequest commentSave(const std::string& pkid, const std::string& text);
// "hotNewsDelete"; nothing when the post or the user has no id (the servlet
// would be asked to delete on nobody's behalf).
std::optional<CityRequest> deletePost(const std::optional<std::string>& pkid);

// A new post as the composer sends it.
struct NewPost {
    std::string content;                     // as typed
    std::vector<std::string> picturePaths;   // stored paths, in the order they are listed
    double latitude = 0;
    double longitude = 0;
    std::optional<std::string> address;      // none: ""; "NULL"/"null" read as none
};
// The "model.pics" text: {"pics":[{"hot_news_pic_path":…,"hot_news_pic_content":""},…]}.
std::string picsJSON(const std::vector<std::string>& paths);
// "hotNewsSave" (nine fields, positions with six decimals); nothing when
// nobody is signed in, since the post would be saved on nobody's behalf.
std::optional<CityRequest> save(const NewPost& post);
// "hotNewsTypeList": the session id alone.
CityRequest typeList();

// Whether a typed comment may go out: something is left once every space is
// removed.
bool isSendableComment(std::string_view text);

// --- Replies. Each answers nothing for no reply, a body that is no JSON
// object, or a "result" other than 0 (a missing or empty one counts as 1). ---

struct PostPage {
    std::vector<HotModel> posts;  // list form, in reply order
    long long totalPage = 0;      // "totalPage"; 0 when missing or no number
};
std::optional<PostPage> readPostPage(const std::optional<std::string>& body);

struct CommentPage {
    std::vector<CommentModel> comments;  // comment form, in reply order
    long long totalPage = 0;             // "totalPage" (unread comments)
    long long total = 0;                 // "total" (comments of a post)
};
std::optional<CommentPage> readCommentPage(const std::optional<std::string>& body);

// "hotNewsView": the whole reply in the detail form.
std::optional<HotModel> readPost(const std::optional<std::string>& body);

// Praise, comment and delete: only "result" counts.
bool readSucceeded(const std::optional<std::string>& body);

// "hotNewsSave": nothing for no reply; else whether "result" was 0 and the
// reply's "message".
struct SaveAnswer {
    bool succeeded = false;
    std::string message;
};
std::optional<SaveAnswer> readSave(const std::optional<std::string>& body);

// "hotNewsTypeList": the types of a successful reply, in reply order (a
// single object under "item": the whole reply as the one type).
std::optional<std::vector<HotNewsType>> readTypes(const std::optional<std::string>& body);

// The hub's counts, as the reply gives them ("total", "model.comment_total_count").
std::optional<std::string> readTotal(const std::optional<std::string>& body);
std::optional<std::string> readUnreadCount(const std::optional<std::string>& body);

}  // namespace HotNewsRequests
