// The personal hub's refresh: the wallet, the violation summary, the
// city-server counts, the default community and its notice, the housing
// fund, the children and the affairs request, and how each reply updates
// only its own fields.
#include <cstdio>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/data_access.h"
#include "app/common/model_text.h"
#include "app/common/user_utils.h"
#include "app/notices/community_model.h"
#include "app/notices/community_requests.h"
#include "app/notices/notice_model.h"
#include "app/hall/hall_server.h"
#include "app/life/child_list.h"
#include "app/news/hot_news_requests.h"
#include "app/shell/hub/hub_text.h"
#include "app/shell/hub/my_life_cells.h"
#include "app/shell/kq_main_left_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/unread_notices.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/toast.h"

namespace {

// Strips the trailing slashes, because callers append a path that begins with one: a setting of
// "base//" gives "base", and "base" + "/web/query/gjjBalance" then has a single slash at the join.
// An empty setting stays empty.
std::string trimmedBase(std::string_view setting) {
    std::string base = platform::Settings::shared().string(setting);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// A count as the page shows it: "0" for a missing or empty one.
std::string countText(const std::string& text) { return text.empty() ? std::string("0") : text; }

// Empty when the user record holds no userid, so the caller still sends its request, with an empty
// id.
std::string userid() { return UserUtils::userInfo().userid.value_or(""); }

// Through the request class, logging the address only (bodies may carry a
// token or an identity number).
void sendThroughDataAccess(const std::string& url, std::string body, std::shared_ptr<Caller> caller, int action) {
    platform::logInfo("url=======" + url);
    DataAccess::instance().getDataWithURL(url, std::move(body), std::move(caller), action);
}

}  // namespace

// Starts the requests side by side and waits for none of them, so replies may arrive in whatever
// order they like and one failure leaves the others' fields alone. The one dependent step, the
// community notice, is not started here but from the community reply. The children and the affairs
// request are not part of this round.
void KQ_MainLeftViewController::refresh() {
    auto wallet = YPUserInfo::sharedYPUser();
    if (!wallet->userInfoOK()) {
        // The delegate goes in before the load starts, so that the outcome has somewhere to go. It
        // is weak, so the shared wallet object does not keep this page alive.
        wallet->setDelegate(std::weak_ptr<YPUserInfoDelegate>(sharedAs<KQ_MainLeftViewController>()));
        wallet->YPLoadUserInfo();
    }
    requestViolations();
    requestUnreadNotices();
    requestPublishedPosts();
    requestUnreadComments();
    requestDefaultCommunity();
    requestFund();
}

// --- Wallet ---

void KQ_MainLeftViewController::YPUserInfoFinishRequestUserInfo() {
    // Nothing is copied out of the wallet here: the data stays in the shared YPUserInfo object and
    // the page only redraws.
    ui::ProgressHUD::hideHUDForView(view(), true);
    reloadTable();
}

void KQ_MainLeftViewController::YPUserInfoFailedRequestUserInfo() {
    ui::ProgressHUD::hideHUDForView(view(), true);
    ui::Toast::show(kWalletFailedText, view());
}

// Acts only on a message that contains the words for an invalid token, wherever they stand in it,
// and then offers a new login. A different message is ignored here.
void KQ_MainLeftViewController::YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) {
    if (message.find("令牌失效") != std::string::npos) YPUserInfo::sharedYPUser()->reLoginAlert()->show();
}

// --- Violations ---

void KQ_MainLeftViewController::requestViolations() {
    // One query object serves the life of the page, with its delegate set once at creation. The
    // car list, by contrast, is read again on each call.
    if (!ZKObject_) {
        ZKObject_ = std::make_shared<ZKIllegalSharedObject>();
        ZKObject_->setDelegate(std::weak_ptr<ZKIllegalSharedObjectDelegata>(sharedAs<KQ_MainLeftViewController>()));
    }
    ZKCarList_ = ZKObject_->getUserCarList();
    // front() needs a non-empty list, so a user without cars stops here and no query is sent.
    if (!hasCars()) return;
    // Each refresh goes back to the first car, replacing a choice made in the car picker.
    ZKCarObject_ = ZKCarList_->front();
    ZKObject_->getCarIllegalListByPlate(ZKCarObject_->fullPlate());
}

void KQ_MainLeftViewController::ZKIllegalSharedObject_carIllegalList(
    std::shared_ptr<const ZKIllegalAttrListObject> list) {
    // The handler writes to labels, which belongs on the main loop, while this callback may come
    // in on another thread. On the main loop the result is handled at once, before this method
    // returns; otherwise it is posted.
    auto& loop = platform::RunLoop::main();
    if (loop.isLoopThread()) {
        handleViolations(std::move(list));
        return;
    }
    // The page may be released before the block runs: hold it weakly.
    std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
    // The lambda is mutable so that the captured list can be moved on; in a const lambda std::move
    // would quietly copy the pointer instead.
    loop.post([weak, list = std::move(list)]() mutable {
        if (auto me = weak.lock()) me->handleViolations(std::move(list));
    });
}

void KQ_MainLeftViewController::handleViolations(std::shared_ptr<const ZKIllegalAttrListObject> list) {
    // A failed query (no confirmed plate) is no answer: it must not read as
    // "no violations".
    if (list && list->plate.empty()) list.reset();
    // Null is stored too, so a failed query also drops the previous result, and the violation
    // detail row then passes null to its screen. The labels are not touched in that case and keep
    // their last text.
    ZKIllegalObject_ = std::move(list);
    if (!ZKIllegalObject_) return;
    const ui::Font font = ui::Font::systemFont(14);
    const auto grey = HubText::kSummaryTextColor;
    // 32 characters are ample: a 64-bit value takes at most 20 characters, sign included, plus the
    // terminator. The casts below make each argument match its %lu or %ld.
    char number[32];
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(ZKIllegalObject_->illegallist.size()));
    // Each label gets a prefix, a number and a unit: three violations with a totalmoney of 300 and
    // a totalgrade of 6 pass "3", "300" and "6" to the three labels in turn.
    CXIllegalCell_->MFTimesLabel->setAttributedText(HubText::number("违章", number, "次", font, grey));
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(ZKIllegalObject_->totalmoney));
    CXIllegalCell_->MFCountLabel->setAttributedText(HubText::number("罚", number, "元", font, grey));
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(ZKIllegalObject_->totalgrade));
    CXIllegalCell_->MFPointLabel->setAttributedText(HubText::number("扣", number, "分", font, grey));
    if (CXIllegalSearchCell_ && ZKCarObject_)
        CXIllegalSearchCell_->FundCarBtn->setTitle(ZKCarObject_->fullPlate(), ui::ControlState::Normal);
}

// --- City server ---

void KQ_MainLeftViewController::requestUnreadNotices() {
    // Held weakly: a reply after the page has gone is dropped.
    std::weak_ptr<KQ_MainLeftViewController> weak = sharedAs<KQ_MainLeftViewController>();
    ::requestUnreadNotices(userid(), weak, [weak](const CityServerReply& reply) {
        // The lock keeps the page alive until this block ends, so the fields and the reload below
        // work on a live object.
        auto me = weak.lock();
        if (!me) return;
        const UnreadNoticeCounts counts = readUnreadNoticeCounts(reply);
        me->notiUnreadCount_ = countText(counts.unread);
        me->notiReplyCount_ = countText(counts.replies);
        me->reloadTable();
    });
}

// Unlike the notice request, this callback holds the page strongly, so the page lives at least
// until the callback is destroyed.
void KQ_MainLeftViewController::requestPublishedPosts() {
    auto me = sharedAs<KQ_MainLeftViewController>();
    CityServer::post(HotNewsRequests::myListCount(), [me](std::optional<std::string> body) {
        const auto total = HotNewsRequests::readTotal(body);
        // No value and an empty value differ: without one the old count stays and nothing is
        // redrawn, while an empty text is stored as "0".
        if (!total) return;
        me->hotNewsPublishedCount_ = total->empty() ? std::string("0") : *total;
        me->reloadTable();
    });
}

void KQ_MainLeftViewController::requestUnreadComments() {
    auto me = sharedAs<KQ_MainLeftViewController>();
    CityServer::post(HotNewsRequests::unreadCount(), [me](std::optional<std::string> body) {
        const auto count = HotNewsRequests::readUnreadCount(body);
        // Same rule as for the posts: if "3" was showing and this reply has no readable count, "3"
        // stays.
        if (!count) return;
        me->hotNewsCommentCount_ = count->empty() ? std::string("0") : *count;
        me->reloadTable();
    });
}

void KQ_MainLeftViewController::requestDefaultCommunity() {
    auto me = sharedAs<KQ_MainLeftViewController>();
    CityServer::post(CommunityRequests::myCommunity(true), [me](std::optional<std::string> body) {
        // Dismissed before the body is checked, so that the progress display also goes away when
        // the request fails.
        ui::ProgressHUD::dismiss();
        if (!body) return;
        const auto reply = CityServerReply::parse(*body);
        if (!reply.succeeded(CommunityRequests::kMyCommunity.test)) return;
        const auto rows = reply.rows(CityItemReading::WholeReply);
        if (rows.empty()) return;
        // When the reply holds several rows, the last one is taken. The early returns above leave
        // the previous community in place.
        me->commuModel_ = std::make_shared<CommunityModel>(CommunityModel::initWithDataDict(rows.back()));
        // Has to follow the assignment, since the notice request is built from the community_id in
        // commuModel_.
        me->requestLatestNotice();
    });
}

void KQ_MainLeftViewController::requestLatestNotice() {
    // Without a community, or with one whose id is empty, there is nothing to ask for and no
    // request goes out.
    if (!commuModel_ || commuModel_->community_id.empty()) return;
    auto me = sharedAs<KQ_MainLeftViewController>();
    CityServer::post(CommunityRequests::noticeList(commuModel_->community_id, 1, 1), [me](std::optional<std::string> body) {
        if (!body) return;
        const auto reply = CityServerReply::parse(*body);
        if (!reply.succeeded(CommunityRequests::kNoticeList.test)) return;
        const auto rows = reply.rows(CityItemReading::WholeReply);
        if (!rows.empty()) me->notiModel_ = std::make_shared<NoticeModel>(NoticeModel::initWithDataDict(rows.back()));
        // Runs even when the list has no rows, because the community reply does no reload of its
        // own and relies on this one to show the new commuModel_.
        me->reloadTable();
    });
}

// --- Housing fund ---

void KQ_MainLeftViewController::requestFund() {
    CityForm form;
    form.addSecret("idCard", userInfo_.idcard.value_or(""));
    auto me = sharedAs<KQ_MainLeftViewController>();
    CityServer::post(trimmedBase("secondWebServerBase") + "/web/query/gjjBalance", form,
                     [me](std::optional<std::string> body) {
                         if (!body) return;
                         const auto reply = HallReply::parse(*body);
                         // Data that is not an object, such as a list or plain text, is dropped
                         // even if the reply reports success.
                         if (!reply.succeeded() || !reply.data().isObject()) return;
                         me->fundArray_.push_back(reply.data());
                     });
}

// --- Children and affairs, through the request class ---

void KQ_MainLeftViewController::requestChildren() {
    // The account is escaped because the body is built by hand: an "&" in it would otherwise start
    // a new form field, so "a&b" is sent as "a%26b". The reply comes back to finishLoadData under
    // kChildrenAction.
    const std::string url = trimmedBase("schoolServerBase") + "/CMS/api.php/home/index/getChildList";
    sendThroughDataAccess(url, "userAccount=" + platform::escapeFormValue(userInfo_.useraccount.value_or("")),
                          sharedAs<KQ_MainLeftViewController>(), kChildrenAction);
}

// Called when the affairs row is tapped. It opens no screen itself: the reply reaches
// finishLoadData under kAffairsAction, and handleAffairs picks the screen.
void KQ_MainLeftViewController::requestAffairs() {
    constexpr std::string_view kOperation = "yhdl/yhdl_userMatch";
    auto& defaults = platform::UserDefaults::standard();
    // "type" goes empty while none is stored.
    const HallBody body = HallBody()
                              .add("userToken", UserUtils::userInfo().token.value_or(""))
                              .add("type", defaults.stringForKey("type").value_or(""))
                              .add("pos", defaults.stringForKey("pos").value_or(""));
    // Logged here because this request does not go through sendThroughDataAccess. The body is left
    // out, as it carries the user's token.
    platform::logInfo("url=======" + HallServer::address(kOperation));
    HallServer::send(kOperation, body.text(), sharedAs<KQ_MainLeftViewController>(), kAffairsAction);
}

// Common end point of the children and affairs requests, told apart by the action number they were
// sent with. An unknown action is logged and then dropped.
void KQ_MainLeftViewController::finishLoadData(std::optional<std::string> data, int action) {
    ui::ProgressHUD::hideHUDForView(view(), true);
    if (!data) return;
    const auto parsed = platform::Value::parseJSON(*data);
    // This parse serves the log line alone; the handlers parse the raw text again as a HallReply.
    // Text that is not JSON becomes an empty Value, so the line is still written.
    const platform::Value reply = parsed ? *parsed : platform::Value();
    char line[64];
    std::snprintf(line, sizeof line, "action==>%d  result==>", action);
    platform::logInfo(line + reply.description());
    if (action == kChildrenAction)
        handleChildren(HallReply::parse(*data));
    else if (action == kAffairsAction)
        handleAffairs(HallReply::parse(*data));
}

void KQ_MainLeftViewController::handleChildren(const HallReply& reply) {
    if (!reply.succeeded()) return;
    auto children = readChildList(reply.data());
    // No list at all keeps the children already held, whereas an empty list replaces them.
    if (!children) return;
    childArray_ = std::move(*children);
    // The family section takes its unfolded row count from childArray_ (see toggleSection), so the
    // table must be reloaded whenever the array changes.
    reloadTable();
}

void KQ_MainLeftViewController::handleAffairs(const HallReply& reply) {
    // A reply that comes once the user has moved on opens nothing.
    if (auto navigation = navigationController()) {
        // The parent counts as well as the page itself, since the hub may sit inside a container
        // that is the one on the stack. Without a navigation controller the test is skipped, and
        // push() then does nothing.
        auto top = navigation->topViewController();
        if (!top || (top.get() != this && top.get() != parentViewController().get())) return;
    }
    auto& openers = ScreenOpeners::shared();
    if (!reply.succeeded()) {
        // The server's own text is shown if it sent one; a failure without text ends silently.
        if (const auto text = reply.dataText(); !text.empty()) ui::Toast::show(text, view());
        return;
    }
    // Only the exact text "true" leads to the tracking screen. Another value, or a missing one,
    // leads to the form for completing the user's details.
    if (modelText(reply.data(), "result") == "true") {
        push(ScreenOpeners::make(openers.affairTracking, "QueryMainVC"));
        return;
    }
    push(ScreenOpeners::make(openers.completeUserInfo, "CompleteUserInfo", 2, std::string(kAffairsFormTitle),
                             std::weak_ptr<ui::ViewController>(self())));
}
