// The sandbox's hall desks: the history waiting at the first login, the
// answer to a resident's question, silence for what is no question, and the
// evaluation page on both web servers.
#include <gtest/gtest.h>

#include <limits>

#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/net/http_client.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// These tests read what the sandbox's desk accounts write on their own, by signing in a messaging
// client and polling its conversation histories. Sending a question and then waiting for a text
// that holds the expected piece is the pattern throughout. Counts build up within a test, because
// each read returns the desk's whole history, greeting included. The evaluation page is fetched
// over plain HTTP and needs no sign-in.
class SandboxHallChats : public SandboxTest {
protected:
    // A failed login also ends the wait, with ok left false; so does no callback within 10
    // seconds.
    bool messagingLogin(const std::string& account) {
        bool ok = false, done = false;
        client->account().login(account, server.messagingPassword(account),
                                [&](const platform::Value&, const platform::im::OptionalError& e) {
                                    ok = !e;
                                    done = true;
                                });
        runUntil([&] { return done; }, 10.0);
        return ok;
    }
    // The largest long long as the upper bound leaves out nothing recent, and 100 caps how many
    // messages are read.
    std::vector<std::shared_ptr<platform::im::Message>> history(const std::string& chatter) {
        auto conversation = client->chat().conversationForChatter(chatter, false);
        return conversation->loadMessagesBefore(std::numeric_limits<long long>::max(), 100);
    }
    // The texts from `chatter`, once one holds `piece` (or in 15 s).
    std::vector<std::string> textsFrom(const std::string& chatter, const std::string& piece) {
        std::vector<std::string> texts;
        runUntil(
            [&] {
                // Every poll rebuilds the list from the full history; without the clear, earlier
                // texts would be counted again.
                texts.clear();
                bool found = false;
                for (const auto& m : history(chatter)) {
                    // The resident's own questions share this history. Skipping them keeps a
                    // question from passing for its answer, since answers may quote it.
                    if (m->from() != chatter) continue;
                    texts.push_back(m->firstBody()->text());
                    // The loop goes on after a match so that the returned list is complete and its
                    // size can be checked.
                    found = found || texts.back().find(piece) != std::string::npos;
                }
                return found;
            },
            15.0);
        return texts;
    }
    // Counts texts, not occurrences: one text holding the piece twice adds 1.
    static std::size_t holding(const std::vector<std::string>& texts, const std::string& piece) {
        std::size_t n = 0;
        for (const auto& text : texts) n += text.find(piece) != std::string::npos;
        return n;
    }
};

TEST_F(SandboxHallChats, EveryHallDeskGreetsAndAnswersAQuestion) {
    ASSERT_TRUE(messagingLogin("10001"));
    struct Desk {
        const char* account;
        const char* region;
    };
    for (const Desk& desk : {Desk{"20150700", "维萨市"}, Desk{"20150702", "澄岚区"}, Desk{"20150705", "砚溪区"}}) {
        SCOPED_TRACE(desk.account);
        const std::string welcome = std::string("欢迎来到") + desk.region + "政务厅";
        auto greeting = textsFrom(desk.account, welcome);
        // Two messages wait at each desk, and only one of them carries the welcome with the
        // region's name.
        EXPECT_EQ(greeting.size(), 2u);
        EXPECT_EQ(holding(greeting, welcome), 1u);
    }
    struct Question {
        const char* text;
        const char* answerHolds;
    };
    const Question questions[] = {
        {"低保怎么申请？", "澄岚区政务厅：最低生活保障"},
        {"周末上班吗 & 几点=?", "澄岚区政务厅：您好，您的问题「周末上班吗 & 几点=?」已收到"},
    };
    for (const auto& q : questions) {
        SCOPED_TRACE(q.text);
        // One question at a time: the next is sent only once the wait for this answer is over. The
        // second holds &, = and ?, which must come back unchanged inside the quoted question.
        client->chat().sendMessage(platform::im::Message::create("20150702", {platform::im::MessageBody::text(q.text)}));
        EXPECT_EQ(holding(textsFrom("20150702", q.answerHolds), q.answerHolds), 1u);
    }
    // A location is no question: no answer; the text after it gets one.
    client->chat().sendMessage(
        platform::im::Message::create("20150702", {platform::im::MessageBody::location(31.2, 121.4, "政务中心")}));
    // Silence gives nothing to wait for, so this text's answer marks the point at which the
    // history is read.
    client->chat().sendMessage(platform::im::Message::create("20150702", {platform::im::MessageBody::text("最后一问")}));
    auto texts = textsFrom("20150702", "「最后一问」");
    EXPECT_EQ(holding(texts, "「最后一问」"), 1u);
    // Two greeting messages, two earlier answers and this one make 5; an answer to the location
    // would make it 6.
    EXPECT_EQ(texts.size(), 5u);
}

TEST_F(SandboxHallChats, TheEvaluationPageIsOnBothWebServers) {
    // The loop variable hides the fixture's server, hence this->server for the address below.
    for (const char* server : {"/www", "/www2"}) {
        SCOPED_TRACE(server);
        auto result = platform::HttpClient::sendSync(platform::HttpRequest::get(
            this->server.address() + server +
            "/web/gov/evaluate.html?depUserAccount=20150702&fGuid=&fName=&userAccount=%3Cb%3E&regionId=380702"));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.response->status, 200);
        EXPECT_NE(result.response->body.find("服务评价"), std::string::npos);
        EXPECT_NE(result.response->body.find("depUserAccount: 20150702"), std::string::npos);
        EXPECT_NE(result.response->body.find("regionId: 380702"), std::string::npos);
        // The query's %3Cb%3E decodes to <b>, and the page must show it escaped, as text and not
        // as markup.
        EXPECT_NE(result.response->body.find("userAccount: &lt;b&gt;"), std::string::npos);
    }
    auto missing = platform::HttpClient::sendSync(platform::HttpRequest::get(server.address() + "/www/web/gov/other.html"));
    // A 404 is still a completed exchange, so ok() holds and the status tells the page is absent.
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.response->status, 404);
}

}  // namespace
