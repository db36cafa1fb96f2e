/*
 * Feeds the chat screen messages and contact records of unusual shape and checks that rows and
 * avatars still come out as expected. The first test injects messages at the hub and adds one
 * straight to the screen, then compares the messages held, the rows built and the rows the table
 * reports. The second serves avatar replies from the fake city server and opens one chat per
 * contact. Delivery and image loading are asynchronous, so the waits have to come before the
 * checks.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/chat/kit/message_cell.h"
#include "platform/image/png_codec.h"
#include "platform/net/http_client.h"
#include "platform/ui/image_view.h"
#include "tests/app/chat/screen/chat_screen_fixture.h"

namespace {

class ChatBadInput : public ChatScreenTest {};

TEST_F(ChatBadInput, OddMessagesShowWithoutLosingAnything) {
    // Extreme timestamps, a non-object extension, a non-text mention list and
    // a message without bodies, delivered the way the server hands them on.
    struct Odd {
        // In milliseconds. The value also becomes part of the message id, so the entries must
        // differ or two messages would share an id.
        long long timestamp;
        platform::Value ext;
    };
    const std::vector<Odd> odd = {
        {1, platform::Value("not an object")},
        {std::numeric_limits<long long>::max() / 2, platform::Value::object({{"atList", 42}})},
        {-5, platform::Value::array()},
    };
    auto screen = open("ben");
    for (const auto& o : odd) {
        auto m = im::Message::create("anna", {im::MessageBody::text("odd")});
        m->setFrom("ben");
        m->setTimestamp(o.timestamp);
        m->setExt(o.ext);
        m->setMessageId("odd-" + std::to_string(o.timestamp));
        // The message goes in as a serialized value, so the odd extension has to survive that form
        // before it reaches the screen.
        hub->inject("anna", im::Push{"message", platform::Value::object({{"message", m->toValue(false)}}), 0});
    }
    auto bare = im::Message::create("anna", {});
    bare->setFrom("ben");
    // This one bypasses the hub and brings the total to 3 + 1 = 4.
    screen->addMessage(bare);
    runUntilIdle();
    settle(screen);
    std::size_t messages = 0;
    // Time rows depend on the gaps between timestamps, so they are left out of the count.
    for (const auto& row : screen->dataSource())
        if (!row.isTime()) ++messages;
    EXPECT_EQ(messages, 4u);
    EXPECT_EQ(screen->messages().size(), 4u);
    screen->tableView()->layoutIfNeeded();
    screen->reloadData();
    EXPECT_EQ(screen->dataSource().size(), screen->tableView()->numberOfRowsInSection(0));
}

TEST_F(ChatBadInput, AvatarsLoadOrKeepThePlaceholder) {
    auto bitmap = platform::Bitmap::create(8, 8);
    auto png = platform::encodePNG(*bitmap);
    city.route("GET", "/city/files/ben.png",
               FakeHttpReply::text(200, std::string(png->begin(), png->end()), "image/png"));
    // The status is 200 but the body cannot be decoded, so success of the request alone must not
    // replace the placeholder.
    city.route("GET", "/city/files/carl.png", FakeHttpReply::text(200, "junk", "image/png"));
    writeRemarks({});
    writeRemarkFile(ChatDBManager::getChatDBManager().getChatModelUrl(),
                    {{"ben", "Ben", "Benny", "0", "/files/ben.png"},
                     {"carl", "Carl", "", "0", "/files/carl.png"},
                     {"dora", "Dora", "", "0", "@evil.example/x.png"},
                     {"eve", "Eve", "", "0", "/files/none.png"}});
    // One message per contact gives a time row and a message row, which is why the cell is taken
    // from row 1.
    for (const char* from : {"ben", "carl", "dora", "eve"}) stored(from, from, ms(now() - 10), from);
    for (const char* who : {"ben", "carl", "dora", "eve"}) {
        auto screen = open(who);
        ASSERT_EQ(screen->dataSource().size(), 2u) << who;
        auto cell = std::dynamic_pointer_cast<MessageCell>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
        ASSERT_TRUE(cell);
        auto avatar = cell->headImageView();
        // The second wait lets work queued by the finished requests reach the image view.
        runUntil([&] { return platform::HttpClient::shared().runningCount() == 0; });
        runUntilIdle();
        // The placeholder is an image too, so its name has to be compared as well.
        const bool loaded = avatar->image() && avatar->image()->name() != "chatListCellHead.png";
        EXPECT_EQ(loaded, std::string(who) == "ben") << who;
        // Whatever the stored path holds, the address stays on the city server.
        EXPECT_EQ(avatar->imageURL().rfind(city.baseUrl() + "/city", 0), 0u) << avatar->imageURL();
    }
}

}  // namespace
