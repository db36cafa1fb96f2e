/*
 * Builds the forms of the reader news operations and reads their replies. The builders look up the
 * stored user id at the time of the call and pair the form with its operation, so a request keeps
 * the user it was built for. The readers first pass the body through succeeded, apart from
 * readSave, which also reports failures. Nothing is stored here between calls.
 */
#include "app/news/hot_news_requests.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "app/account/city_server_reply.h"
#include "app/common/user_utils.h"

namespace HotNewsRequests {

namespace {

// Matches these two spellings exactly; they stand for a missing value that was stored as text.
bool isNullWord(const std::string& text) { return text == "NULL" || text == "null"; }

CityRequest make(const CityOperation& operation, CityForm form) { return {operation, std::move(form)}; }

// The shared gate of the readers: no body and a failed reply both give nothing, so callers cannot
// tell the two apart.
std::optional<CityServerReply> succeeded(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    auto reply = CityServerReply::parse(*body);
    if (!reply.succeeded(CityResultTest::NotZeroFails)) return std::nullopt;
    return reply;
}

// A count as the reply gives it: a number or a text of digits; anything else 0.
long long count(const CityServerReply& reply, std::string_view key) {
    const std::string text = reply.text(key);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: "12" gives 12, while "12px", "-5", an empty text and a
    // number too large for long long give 0.
    return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

// Hands on whatever is stored, the words "NULL" and "null" included; no id gives an empty text.
std::string userIdAsStored() { return UserUtils::userInfo().userid.value_or(""); }

std::string userIdOrEmpty() {
    const std::string id = userIdAsStored();
    return isNullWord(id) ? std::string() : id;
}

std::string userIdOrZero() {
    const std::string id = userIdAsStored();
    // Replaces an empty id alone; the null words that userIdOrEmpty drops are kept here.
    return id.empty() ? std::string("0") : id;
}

// The order goes out as the number of its enum value, so renumbering Order would change the
// request. Without a user the id field is still sent, empty.
CityRequest list(Order order, int pageNo, int pageSize) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.hot_news_city_code", "")
        .addNumber("model.hot_news_order", static_cast<int>(order))
        .addPage(pageNo, pageSize)
        .add("model.hot_news_user_id", userIdOrEmpty());
    return make(kList, std::move(form));
}

// A page of one record, so the card gets at most the first post by time.
CityRequest homeCardList() { return list(Order::ByTime, 1, 1); }

CityRequest myList(int pageNo, int pageSize) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.hot_news_user_id", userIdAsStored())
        .addPage(pageNo, pageSize);
    return make(kMyList, std::move(form));
}

// The form of myList with page 0 and a size of one, which keeps the reply's records to a minimum.
CityRequest myListCount() { return myList(0, 1); }

CityRequest unreadCount() {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField).add("model.hot_news_user_id", userIdAsStored());
    return make(kUnreadCount, std::move(form));
}

CityRequest unreadList(int pageNo) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.hot_news_user_id", userIdAsStored())
        .addPage(pageNo, kUnreadPageSize);
    return make(kUnreadList, std::move(form));
}

// Starts with the user id and uses kSessionIdField, unlike the list forms with their
// kSessionIdCapitalField; commentList does the same.
CityRequest view(const std::string& pkid) {
    CityForm form;
    form.add("model.hot_news_user_id", userIdOrZero())
        .addSessionId(CityServer::kSessionIdField)
        .add("model.pkid", pkid);
    return make(kView, std::move(form));
}

CityRequest commentList(const std::string& pkid, int pageNo, int pageSize) {
    CityForm form;
    form.add("model.hot_news_user_id", userIdOrZero())
        .addSessionId(CityServer::kSessionIdField)
        .addPage(pageNo, pageSize)
        .add("model.pkid", pkid);
    return make(kCommentList, std::move(form));
}

CityRequest praiseSave(const std::string& pkid) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.pkid", pkid)
        .add("model.hot_news_praise_user_id", userIdAsStored());
    return make(kPraiseSave, std::move(form));
}

// Sends the text as given; isSendableComment is not called here, so a caller has to test the text
// beforehand.
CityRequest commentSave(const std::string& pkid, const std::string& text) {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.pkid", pkid)
        .add("model.hot_news_comment_user_id", userIdAsStored())
        .add("model.hot_news_comment_content", text)
        .add("model.hot_news_comment_from", "2");
    return make(kCommentSave, std::move(form));
}

std::optional<CityRequest> deletePost(const std::optional<std::string>& pkid) {
    const std::string post = pkid && !isNullWord(*pkid) ? *pkid : std::string();
    const std::string user = userIdOrEmpty();
    // Both ids are needed, and a null word counts as missing. The test comes before the form is
    // built, so no delete request exists without a post and a user.
    if (post.empty() || user.empty()) return std::nullopt;
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField).add("model.pkid", post).add("model.hot_news_user_id", user);
    return make(kDelete, std::move(form));
}

// One object per path, in the given order, each with an empty content text. No paths give an
// object whose "pics" is an empty array, not an empty text.
std::string picsJSON(const std::vector<std::string>& paths) {
    platform::Value pics = platform::Value::array();
    for (const auto& path : paths)
        pics.push(platform::Value::object({{"hot_news_pic_path", path}, {"hot_news_pic_content", ""}}));
    return platform::Value::object({{"pics", pics}}).toJSON();
}

std::optional<CityRequest> save(const NewPost& post) {
    const std::string user = userIdOrEmpty();
    // A post needs a user. An address that is missing or a null word does not stop it and goes out
    // empty.
    if (user.empty()) return std::nullopt;
    const std::string address = post.address && !isNullWord(*post.address) ? *post.address : std::string();
    char lng[64];
    char lat[64];
    // Writes six decimals: 116.4 becomes "116.400000". The size argument keeps the write inside
    // the 64 bytes.
    std::snprintf(lng, sizeof lng, "%f", post.longitude);
    std::snprintf(lat, sizeof lat, "%f", post.latitude);
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField)
        .add("model.hot_news_title", kPostTitle)
        .add("model.hot_news_content", post.content)
        .add("model.hot_news_types", "")
        .add("model.hot_news_user_id", user)
        .add("model.pics", picsJSON(post.picturePaths))
        .add("model.hot_news_lng", lng)
        .add("model.hot_news_lat", lat)
        .add("model.hot_news_address", address);
    return make(kSave, std::move(form));
}

CityRequest typeList() {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField);
    return make(kTypeList, std::move(form));
}

bool isSendableComment(std::string_view text) {
    // The space character alone counts as blank: "" and "   " are refused, while " a" or a single
    // line feed passes.
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; });
}

// Nothing means the request failed; a page with no posts means it succeeded without rows. Callers
// should keep the two apart.
std::optional<PostPage> readPostPage(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    PostPage page;
    page.totalPage = count(*reply, "totalPage");
    for (const auto& row : reply->rows(CityItemReading::WholeReply)) page.posts.push_back(HotModel::initWithDataDict(row));
    return page;
}

std::optional<CommentPage> readCommentPage(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    CommentPage page;
    page.totalPage = count(*reply, "totalPage");
    // Two separate values: "totalPage" is read above and "total" here, and each falls back to 0 by
    // itself.
    page.total = count(*reply, "total");
    for (const auto& row : reply->rows(CityItemReading::WholeReply))
        page.comments.push_back(CommentModel::initWithHotDataDict(row));
    return page;
}

std::optional<HotModel> readPost(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    // The post is the root of the reply, not a row, and is read in the details form, which adds
    // position and types.
    return HotModel::initWithDetailsDataDict(reply->root());
}

bool readSucceeded(const std::optional<std::string>& body) { return succeeded(body).has_value(); }

std::optional<SaveAnswer> readSave(const std::optional<std::string>& body) {
    if (!body) return std::nullopt;
    const auto reply = CityServerReply::parse(*body);
    // A failed reply still gives an answer, so the caller can show the server's message; nothing
    // is returned only when there is no body.
    return SaveAnswer{reply.succeeded(CityResultTest::NotZeroFails), reply.message()};
}

std::optional<std::vector<HotNewsType>> readTypes(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    std::vector<HotNewsType> types;
    for (const auto& row : reply->rows(CityItemReading::WholeReply)) types.push_back(HotNewsType::initWithDataDic(row));
    return types;
}

std::optional<std::string> readTotal(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    // Goes back as the text of the reply, without the digit test of count, so a caller that needs
    // a number has to check it.
    return reply->text("total");
}

std::optional<std::string> readUnreadCount(const std::optional<std::string>& body) {
    auto reply = succeeded(body);
    if (!reply) return std::nullopt;
    return reply->text("model.comment_total_count");
}

}  // namespace HotNewsRequests
