// The sandbox's notices over loopback, through the application's own forms:
// the first resident's sample lists, paging, deleting and restoring, and a
// sent notice reaching its receivers with its attachments.
#include <gtest/gtest.h>

#include "app/notices/notifications/notification_requests.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

namespace NR = NotificationRequests;

// The tests count on the first resident's untouched samples: 14 received on two pages, three sent
// and one deleted. A changed sample changes the expected numbers here.
class SandboxNotices : public SandboxTest {
protected:
    std::optional<std::string> body(const CityRequest& request) {
        auto reply = send(request);
        if (!reply) return std::nullopt;
        return reply->root().toJSON();
    }
    // A reply that can't be read becomes an empty page, so through this helper a refused list
    // looks like one without notices. A check for refusal has to call readPage itself.
    NR::Page list(NR::ListKind kind, int pageNo = 1) { return NR::readPage(body(NR::getMessageList(kind, pageNo))).value_or(NR::Page{}); }
    // The number of pages is known only from a reply, so a page is fetched before the check. For
    // 14 notices page 1 reports two pages, and the loop returns after page 2. Here totalPage
    // counts pages, unlike in the reply list of a notice.
    std::vector<NotificationModel> all(NR::ListKind kind) {
        std::vector<NotificationModel> out;
        for (int pageNo = 1;; ++pageNo) {
            auto page = list(kind, pageNo);
            out.insert(out.end(), page.notices.begin(), page.notices.end());
            if (pageNo >= page.totalPage) return out;
        }
    }
    NR::Answer::Kind answer(const CityRequest& request) { return NR::readAnswer(body(request)).kind; }
    static bool holds(const std::vector<NotificationModel>& notices, const std::string& pkId) {
        return std::any_of(notices.begin(), notices.end(), [&](const auto& n) { return n.pkId == pkId; });
    }
};

TEST_F(SandboxNotices, TheFirstResidentsSamples) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    const auto first = list(NR::ListKind::Received);
    EXPECT_EQ(first.totalPage, 2);
    ASSERT_EQ(first.notices.size(), 10u);
    EXPECT_EQ(list(NR::ListKind::Received, 2).notices.size(), 4u);
    EXPECT_TRUE(list(NR::ListKind::Received, 3).notices.empty());
    const auto received = all(NR::ListKind::Received);
    EXPECT_EQ(std::count_if(received.begin(), received.end(), [](const auto& n) { return n.isUnread(); }), 5);
    // Compares only the two ends of the joined list, not each neighbouring pair.
    EXPECT_GT(received.front().create_time, received.back().create_time);  // newest first
    EXPECT_EQ(received.front().createname, "周远");
    ASSERT_EQ(received.front().pojoArray.size(), 2u);
    EXPECT_EQ(received.front().pojoArray[0].fileType, "1");
    EXPECT_EQ(received.front().pojoArray[1].fileType, "2");
    for (const auto& attachment : received.front().pojoArray) {
        auto address = CityServer::fileAddress(attachment.imageURL.value_or(""));
        ASSERT_TRUE(address);
        const auto fetched = platform::HttpClient::sendSync(platform::HttpRequest::get(*address));
        ASSERT_TRUE(fetched.response) << *address;
        EXPECT_EQ(fetched.response->status, 200);
    }
    const auto sent = list(NR::ListKind::Sent);
    ASSERT_EQ(sent.notices.size(), 3u);
    EXPECT_EQ(sent.totalPage, 1);
    EXPECT_EQ(sent.notices[0].count, "2");
    EXPECT_TRUE(sent.notices[0].isUnread());  // a reply its sender has not seen
    EXPECT_FALSE(sent.notices[1].isUnread());
    EXPECT_EQ(list(NR::ListKind::Deleted).notices.size(), 1u);

    // Another resident sees its own.
    ASSERT_TRUE(signIn("10004", "vimbo-1004"));
    EXPECT_EQ(list(NR::ListKind::Sent).notices.size(), 3u);
    const auto others = list(NR::ListKind::Received).notices;
    ASSERT_EQ(others.size(), 1u);  // the first resident's tool box
    EXPECT_EQ(others[0].createname, "林晓");
    EXPECT_TRUE(list(NR::ListKind::Deleted).notices.empty());
}

TEST_F(SandboxNotices, DeletingMovesAReceivedNoticeAndBack) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    const auto received = list(NR::ListKind::Received).notices;
    ASSERT_GE(received.size(), 2u);
    const NotificationModel unread = received.front();
    // The notice has to start unread, or the check after the move could not show that the state is
    // kept.
    ASSERT_TRUE(unread.isUnread());
    ASSERT_EQ(answer(NR::delOrRecovery(unread, NR::Recovery::DeleteReceived)), NR::Answer::Kind::Succeeded);
    // Searches both pages, because a notice missing from page 1 could still be on page 2.
    EXPECT_FALSE(holds(all(NR::ListKind::Received), unread.pkId));
    auto deleted = list(NR::ListKind::Deleted).notices;
    // The moved notice and the sample deleted from the start, in that order.
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted.front().pkId, unread.pkId);
    EXPECT_TRUE(deleted.front().isUnread());  // the move keeps the read state
    // A second move of the same notice, and a restore of one not deleted, fail.
    EXPECT_EQ(answer(NR::delOrRecovery(unread, NR::Recovery::DeleteReceived)), NR::Answer::Kind::Failed);
    // received[1] is still in the received list, so there is nothing to restore.
    EXPECT_EQ(answer(NR::delOrRecovery(received[1], NR::Recovery::Restore)), NR::Answer::Kind::Failed);

    ASSERT_EQ(answer(NR::delOrRecovery(deleted.front(), NR::Recovery::Restore)), NR::Answer::Kind::Succeeded);
    EXPECT_TRUE(all(NR::ListKind::Received).front().isUnread());
    // deleted is a copy from before the restore, so its last entry is still the original sample,
    // by now the only one left in the sandbox's deleted list.
    ASSERT_EQ(answer(NR::delOrRecovery(deleted.back(), NR::Recovery::DeleteForGood)), NR::Answer::Kind::Succeeded);
    EXPECT_TRUE(list(NR::ListKind::Deleted).notices.empty());
    EXPECT_FALSE(holds(all(NR::ListKind::Received), deleted.back().pkId));

    // The sender's own copy goes; the receivers keep theirs.
    const auto sent = list(NR::ListKind::Sent).notices;
    ASSERT_EQ(answer(NR::delMessage(sent.back())), NR::Answer::Kind::Succeeded);
    EXPECT_EQ(list(NR::ListKind::Sent).notices.size(), 2u);
    // The copy held here still names the notice, but the sender's list no longer has it, so a
    // second delete fails.
    EXPECT_EQ(answer(NR::delMessage(sent.back())), NR::Answer::Kind::Failed);
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    EXPECT_TRUE(holds(all(NR::ListKind::Received), sent.back().pkId));
    // Another resident's notice is not theirs to move.
    EXPECT_EQ(answer(NR::delOrRecovery(received[1], NR::Recovery::DeleteReceived)), NR::Answer::Kind::Failed);
    NotificationModel unknown;
    unknown.pkId = "99999";
    EXPECT_EQ(answer(NR::delMessage(unknown)), NR::Answer::Kind::Failed);
    // Pasted into a query this condition would match every notice; it has to fail just like the
    // unknown number.
    unknown.pkId = "1 OR 1=1";
    EXPECT_EQ(answer(NR::delMessage(unknown)), NR::Answer::Kind::Failed);
}

TEST_F(SandboxNotices, ASentNoticeReachesItsReceivers) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    NR::Draft draft;
    // Without form encoding the "+" would arrive as a space and the "&" would end the field, so
    // the content compared below would differ.
    draft.content = "50% off + 你好 a&b";
    // A repeated and an unknown account do not spoil the request: the known receivers are enough
    // for it to succeed.
    draft.receivers = {"10002", "10003", "10002", "nobody"};
    draft.imagePath = "/upload/picture.png";
    draft.recordPath = "/upload/clip.amr";
    ASSERT_EQ(answer(NR::saveMessage(draft)), NR::Answer::Kind::Succeeded);
    const auto sent = list(NR::ListKind::Sent).notices;
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent.front().content, draft.content);
    EXPECT_EQ(sent.front().count, "0");
    ASSERT_EQ(sent.front().pojoArray.size(), 2u);
    EXPECT_EQ(sent.front().pojoArray[0].imageURL, "/upload/picture.png");
    EXPECT_EQ(sent.front().pojoArray[1].name, "record");

    // Later notices wait for their time.
    draft.content = "明年的通知";
    // The draft is reused, so its picture and clip paths go with the next two notices as well.
    draft.receivers = {"10002"};
    // Far enough ahead that the notice is saved but stays out of the receiver's list.
    draft.sendTime = "2999-01-01 08:00";
    ASSERT_EQ(answer(NR::saveMessage(draft)), NR::Answer::Kind::Succeeded);
    // A time already past holds nothing back: the notice is in the receiver's list at once.
    draft.sendTime = "2001-01-01 08:00";
    // Three blanks count as content for a notice, while a reply of blanks is refused; only an
    // empty content fails, as RefusedRequests shows.
    draft.content = "   ";
    ASSERT_EQ(answer(NR::saveMessage(draft)), NR::Answer::Kind::Succeeded);

    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    const auto received = all(NR::ListKind::Received);
    ASSERT_FALSE(received.empty());
    // The blank notice was saved later but has a send time in 2001, so it does not come first.
    EXPECT_EQ(received.front().content, "50% off + 你好 a&b");
    EXPECT_TRUE(received.front().isUnread());
    EXPECT_EQ(received.front().createname, "林晓");
    EXPECT_FALSE(std::any_of(received.begin(), received.end(), [](const auto& n) { return n.content == "明年的通知"; }));
    EXPECT_TRUE(std::any_of(received.begin(), received.end(), [](const auto& n) { return n.content == "   "; }));
    ASSERT_TRUE(signIn("10003", "vimbo-1003"));
    EXPECT_EQ(list(NR::ListKind::Received).notices.front().content, "50% off + 你好 a&b");
}

TEST_F(SandboxNotices, RefusedRequests) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // Each case replaces one field of an ordinary form, so a refusal can be put down to that
    // field. The field name must match the form's exactly; otherwise nothing is replaced and the
    // form goes out unchanged.
    struct Case {
        const char* name;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"no receiver known", "model.ids", "nobody,,"},
        {"empty content", "model.content", ""},
        {"unknown sender", "model.createby", "99999"},
        {"sender not a number", "model.createby", "1 OR 1=1"},
        {"attachment not JSON", "model.attachment", "{items"},
        {"attachment without items", "model.attachment", R"({"x":[]})"},
        {"attachment of numbers", "model.attachment", R"({"items":[{"name":1,"url":"u","type":"1"}]})"},
        {"send time malformed", "model.send_time", "tomorrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NR::Draft draft;
        draft.content = "x";
        draft.receivers = {"10002"};
        CityRequest request = NR::saveMessage(draft);
        CityForm form;
        // Copies the fields in their order and swaps the one value, so the "nobody,," case changes
        // model.ids and leaves the content "x" alone.
        for (const auto& f : request.form.fields()) form.add(f.name, f.name == c.field ? std::string(c.value) : f.value);
        request.form = form;
        EXPECT_EQ(answer(request), NR::Answer::Kind::Failed);
    }
    EXPECT_EQ(list(NR::ListKind::Sent).notices.size(), 3u);  // nothing was stored

    // The same swap on model.type. The refusal shows as no page at all, which list would turn into
    // an empty one.
    for (const char* type : {"0", "4", ""}) {
        CityRequest request = NR::getMessageList(NR::ListKind::Received, 1);
        CityForm form;
        for (const auto& f : request.form.fields()) form.add(f.name, f.name == "model.type" ? std::string(type) : f.value);
        request.form = form;
        EXPECT_FALSE(NR::readPage(body(request))) << type;
    }
}

}  // namespace
