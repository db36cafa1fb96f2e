/*
 * Checks the texts exchanged with a recorder: how its replies are judged and how the messages to
 * it are built. Replies are read strictly, so one that is absent, malformed or merely unexpected
 * counts as offline or not granted. Messages are built only from values they can carry; otherwise
 * the builder returns nothing and the caller has nothing to send.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/life/camera/recorder_replies.h"
#include "platform/text/gb18030.h"

namespace {

TEST(CameraRecorderReplies, DeviceRepliesAreOnlineOnlyWithStatusOne) {
    struct Case {
        std::optional<std::string> text;
        bool online;
    };
    // The status is compared as a number, so "01" is as good as "1". The element has to sit
    // directly under the root, and the word "error" spoils a reply that is otherwise good.
    const Case cases[] = {
        {R"(<?xml version="1.0"?><info><svrname Status="1">DVR</svrname></info>)", true},
        {R"(<info><svrname Status="01" svrid="3"/></info>)", true},
        {R"(<info><svrname Status="0">DVR</svrname></info>)", false},
        {R"(<info><svrname>DVR</svrname></info>)", false},                 // no "Status"
        {R"(<info><server Status="1"/></info>)", false},                   // no "svrname"
        {R"(<info><a><svrname Status="1"/></a></info>)", false},          // not a direct child
        {"error", false},
        {R"(<info><svrname Status="1">error</svrname></info>)", false},    // "error" anywhere
        {std::nullopt, false},
        {"not xml at all", false},
        // Read as UTF-8 whatever the declaration names.
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?><i><svrname Status=\"1\">\xe6\x95\x99</svrname></i>", true},
    };
    for (const auto& c : cases) EXPECT_EQ(RecorderReplies::deviceOnline(c.text), c.online) << c.text.value_or("(none)");
}

TEST(CameraRecorderReplies, EntitiesAndDocumentTypesAreNotFollowed) {
    // Expanded, `b` would be eight of `a` and `c` eight of `b`, 64 in all, and the status would
    // read "1". The reply counting as offline shows that the status was not filled in from the
    // entity.
    const std::string laughs =
        "<!DOCTYPE i [<!ENTITY a \"1\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<i><svrname Status=\"&a;\">&c;</svrname></i>";
    EXPECT_FALSE(RecorderReplies::deviceOnline(laughs));
    // The status is written out as "1" here, so it is the document type alone that turns the reply
    // down.
    const std::string outside = "<!DOCTYPE i SYSTEM \"http://127.0.0.1:1/x.dtd\"><i><svrname Status=\"1\"/></i>";
    EXPECT_FALSE(RecorderReplies::deviceOnline(outside));
    // Expanding the entity would give SUCCESS and grant the stream.
    EXPECT_FALSE(RecorderReplies::streamGranted(std::string("<!ENTITY s \"SUCCESS\"><LinkReturn>&s;</LinkReturn>")));
}

TEST(CameraRecorderReplies, StreamsAreGrantedOnlyForSuccess) {
    struct Case {
        std::optional<std::string> text;
        bool granted;
    };
    // The element may stand anywhere among others, with no root around them, but its text must
    // match exactly: a leading space or a missing end tag is enough to refuse.
    const Case cases[] = {
        {"<LinkReturn>SUCCESS</LinkReturn><ChnNo>1</ChnNo>", true},
        {"<ChnNo>1</ChnNo><LinkReturn>SUCCESS</LinkReturn>", true},
        {"<LinkReturn>FAIL</LinkReturn>", false},
        {"<LinkReturn> SUCCESS</LinkReturn>", false},
        {"<ChnNo>1</ChnNo>", false},
        {"", false},
        {std::nullopt, false},
        {"<LinkReturn>SUCCESS", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecorderReplies::streamGranted(c.text), c.granted) << c.text.value_or("(none)");
}

TEST(CameraRecorderMessages, QueriesCarryTheNameAsTextAndTheChannelAsANumber) {
    EXPECT_EQ(RecorderMessages::deviceQuery("DVR-WS-01"),
              "<TYPE>GetDeviceInfo</TYPE><DVRName>DVR-WS-01</DVRName><DVCID></DVCID>");
    // A name cannot add elements.
    EXPECT_EQ(RecorderMessages::deviceQuery("a</DVRName><X>&"),
              "<TYPE>GetDeviceInfo</TYPE><DVRName>a&lt;/DVRName&gt;&lt;X&gt;&amp;</DVRName><DVCID></DVCID>");
    // Empty names, control characters and letters outside ASCII give no message at all, for either
    // kind of request. Markup characters, as above, are escaped instead.
    for (const char* name : {"", "教室", "a\nb", "tab\there"}) {
        EXPECT_FALSE(RecorderMessages::deviceQuery(name)) << name;
        EXPECT_FALSE(RecorderMessages::streamRequest(name, "1")) << name;
    }
    const auto request = RecorderMessages::streamRequest("DVR-WS-01", "03");
    ASSERT_TRUE(request);
    const std::string gap(24, ' ');
    // The request is encoded in GB18030, so it is turned back to UTF-8 for the comparison. The
    // runs of 24 spaces are part of the expected text.
    EXPECT_EQ(platform::utf8FromGB18030(*request),
              "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?> <TYPE>StartStream</TYPE>" + gap +
                  "<DVRName>DVR-WS-01</DVRName>" + gap + "<ChnNo>3</ChnNo> <StreamType>0</StreamType>");
    // A channel that is no number becomes "0" and the request can still be built, unlike a bad
    // port, which is refused below.
    EXPECT_EQ(RecorderMessages::channelNumber("abc"), "0");
}

TEST(CameraRecorderMessages, PortsAreDecimalAndInRange) {
    EXPECT_EQ(RecorderMessages::port("6036"), 6036);
    EXPECT_EQ(RecorderMessages::port("1"), 1);
    EXPECT_EQ(RecorderMessages::port("65535"), 65535);
    // Signs, blanks and trailing letters are refused even where a lenient parser would find a
    // number in them, such as 80 in "+80", " 80" or "80a".
    for (const char* text : {"", "0", "65536", "-1", "+80", "80a", " 80", "999999"})
        EXPECT_FALSE(RecorderMessages::port(text)) << text;
}

}  // namespace
