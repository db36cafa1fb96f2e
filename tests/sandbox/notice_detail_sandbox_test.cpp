// The sandbox's notice detail over loopback, through the application's own
// forms: the sample notice with its picture, clip and 45 replies, the read
// flags a detail sets, replying, the status messages of the message centre
// and the announcements page.
#include <gtest/gtest.h>

#include "app/notices/message_centre/state_model.h"
#include "app/notices/notice_detail/notice_detail_requests.h"
#include "app/notices/notifications/notification_requests.h"
#include "platform/bundle/settings.h"
#include "platform/media/amr_codec.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

namespace ND = NoticeDetailRequests;

// The application's own code builds the requests and parses the answers, so a wrong form and a
// wrong reader both fail here. The helpers speak for whichever resident signed in last.
class SandboxNoticeDetail : public SandboxTest {
protected:
    // Turns the parsed reply back into JSON text because the readers take text. With no reply it
    // passes on nullopt, which the readers accept as well.
    std::optional<std::string> body(const CityRequest& request) {
        auto reply = send(request);
        if (!reply) return std::nullopt;
        return reply->root().toJSON();
    }
    // The first resident's received notice with the voice clip.
    NotificationModel sample() {
        // Looks at page 1 only, so the notice with the clip has to stay among the newest received
        // ones; file type "2" marks the clip.
        auto page = NotificationRequests::readPage(body(NotificationRequests::getMessageList(NotificationRequests::ListKind::Received, 1)));
        if (page)
            for (const auto& notice : page->notices)
                for (const auto& attachment : notice.pojoArray)
                    if (attachment.fileType == "2") return notice;
        ADD_FAILURE() << "no sample notice with a clip";
        return {};
    }
    // Joins the pages into one list. The counter is added to, not reset, and a page that can't be
    // read ends the list early with what was gathered.
    std::vector<CommentModel> allReplies(const std::string& pkId, int* requests = nullptr) {
        std::vector<CommentModel> out;
        // Ten pages of 20 cap the walk at 200 replies, so a wrong total can't keep it going.
        for (int pageNo = 1; pageNo <= 10; ++pageNo) {
            auto page = ND::readReplyPage(body(ND::replyList(pkId, pageNo)));
            if (requests) ++*requests;
            if (!page) break;
            out.insert(out.end(), page->replies.begin(), page->replies.end());
            // totalPage is a count of replies, so it is compared with the replies gathered. With
            // 45 the sizes run 20, 40, 45 and the third page stops the loop; a page under 20 stops
            // it too.
            if (static_cast<long long>(out.size()) >= page->totalPage || page->replies.size() < 20) break;
        }
        return out;
    }
};

TEST_F(SandboxNoticeDetail, TheSampleNoticeItsReadersAndItsReplies) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    const NotificationModel listed = sample();
    ASSERT_FALSE(listed.pkId.empty());
    EXPECT_TRUE(listed.isUnread());
    EXPECT_EQ(listed.count, "45");
    EXPECT_EQ(listed.createname, "周远");

    // The receivers before anyone read it: both unread.
    auto before = ND::readReceivers(body(ND::receivers(listed.pkId)));
    ASSERT_TRUE(before);
    ASSERT_EQ(before->size(), 2u);
    EXPECT_EQ((*before)[0].user_account, "10001");
    EXPECT_EQ((*before)[1].user_account, "10003");
    EXPECT_EQ((*before)[1].name, "陈默");
    for (const auto& user : *before) EXPECT_FALSE(user.hasRead());

    // The detail marks the reader's copy read.
    auto detail = ND::readDetail(body(ND::detail(listed.pkId)));
    // The outer optional tells whether the reply could be read, the inner whether it held a
    // notice; both must be set before the double dereference below.
    ASSERT_TRUE(detail && *detail);
    const NotificationModel& notice = **detail;
    EXPECT_EQ(notice.pkId, listed.pkId);
    EXPECT_EQ(notice.content, listed.content);
    ASSERT_EQ(notice.pojoArray.size(), 2u);
    const auto clipAddress = CityServer::fileAddress(notice.pojoArray[1].imageURL.value_or(""));
    ASSERT_TRUE(clipAddress);
    const auto clip = platform::HttpClient::sendSync(platform::HttpRequest::get(*clipAddress));
    ASSERT_TRUE(clip.response);
    EXPECT_EQ(clip.response->status, 200);
    // The magic bytes show that the clip itself was served; status 200 alone would not.
    EXPECT_TRUE(clip.response->body.starts_with(platform::kAmrMagic));
    auto after = ND::readReceivers(body(ND::receivers(listed.pkId)));
    ASSERT_TRUE(after && after->size() == 2u);
    EXPECT_TRUE((*after)[0].hasRead());
    EXPECT_FALSE((*after)[1].hasRead());
    EXPECT_FALSE(sample().isUnread());

    // 45 replies, oldest first, in pages of 20, 20 and 5; "totalPage" counts them.
    int requests = 0;
    auto replies = allReplies(listed.pkId, &requests);
    EXPECT_EQ(replies.size(), 45u);
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(replies.front().content, "第1条回复：报名！");
    EXPECT_EQ(ND::readReplyPage(body(ND::replyList(listed.pkId, 1)))->totalPage, 45);

    // A reply as typed comes last; blanks are refused.
    EXPECT_EQ(ND::readSaved(body(ND::replySave(listed.pkId, "  我也去 & 带水"))), true);
    EXPECT_EQ(ND::readSaved(body(ND::replySave(listed.pkId, "   "))), false);
    replies = allReplies(listed.pkId);
    // The 45 samples and the one accepted reply; a stored blank one would make it 47.
    ASSERT_EQ(replies.size(), 46u);
    EXPECT_EQ(replies.back().content, "  我也去 & 带水");
    EXPECT_EQ(replies.back().username, "林晓");

    // Nobody else reads or replies; unknown and malformed ids fail.
    ASSERT_TRUE(signIn("10004", "vimbo-1004"));
    EXPECT_FALSE(ND::readDetail(body(ND::detail(listed.pkId))));
    EXPECT_EQ(ND::readSaved(body(ND::replySave(listed.pkId, "路过"))), false);
    // An unknown number, a path, an empty id and an SQL condition that would match every row if
    // pasted into a query.
    for (const std::string id : {"999999", "../1", "", "1 OR 1=1"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(ND::readDetail(body(ND::detail(id))));
        EXPECT_FALSE(ND::readReceivers(body(ND::receivers(id))));
        EXPECT_FALSE(ND::readReplyPage(body(ND::replyList(id, 1))));
    }
    EXPECT_FALSE(ND::readReplyPage(body(ND::replyList(listed.pkId, 0))));

    // The third resident received it too, and replies.
    ASSERT_TRUE(signIn("10003", "vimbo-1003"));
    // value_or folds the two optionals into one, so an unreadable reply and a missing notice both
    // fail.
    EXPECT_TRUE(ND::readDetail(body(ND::detail(listed.pkId))).value_or(std::nullopt));
    EXPECT_EQ(ND::readSaved(body(ND::replySave(listed.pkId, "几点回来？"))), true);
}

TEST_F(SandboxNoticeDetail, StatusMessagesAndTheAnnouncementsPage) {
    auto first = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(first);
    // The resident's pkid comes from the sign-in reply, not from the account name.
    auto states = StateRequests::readStates(body(StateRequests::eachTypeOne(first->text("model.pkid"))));
    ASSERT_TRUE(states);
    ASSERT_EQ(states->size(), 4u);
    std::vector<std::string> types;
    for (const auto& state : *states) types.push_back(state.typeId);
    // The order counts too: sorted as text, "100" would come before "3".
    EXPECT_EQ(types, (std::vector<std::string>{"1", "3", "54", "100"}));
    EXPECT_EQ((*states)[0].createTime, "2026-12-16 08:00") << "the latest of its kind";
    EXPECT_EQ((*states)[2].title, "您有新的通知消息");
    auto second = signIn("10002", "vimbo-1002");
    ASSERT_TRUE(second);
    auto none = StateRequests::readStates(body(StateRequests::eachTypeOne(second->text("model.pkid"))));
    // A resident without messages gets a readable, empty list; a refused request gives no list at
    // all, as "x" shows below.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(StateRequests::readStates(body(StateRequests::eachTypeOne("x"))));

    for (const std::string query : {"", "?s=ios"}) {
        const auto page = platform::HttpClient::sendSync(platform::HttpRequest::get(
            platform::Settings::shared().string("webServerBase") + "/web/vmgg/vmgg.html" + query));
        ASSERT_TRUE(page.response);
        EXPECT_EQ(page.response->status, 200);
        EXPECT_NE(page.response->body.find("Vimbo公告"), std::string::npos);
    }
}

}  // namespace
