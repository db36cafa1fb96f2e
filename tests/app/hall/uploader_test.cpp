// The hall's multipart uploader against a loopback server: the exact bytes
// it sends, what it hands back, and the uploads it refuses to send.
#include <gtest/gtest.h>

#include "app/hall/materials/material_upload.h"
#include "app/hall/materials/uploader.h"
#include "platform/image/png_codec.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/image.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

namespace {

// Sends a 3 by 2 picture, or a file from a sandbox directory, through the uploader to a local
// server and compares the recorded request with literal bytes. The expected picture bytes come
// from encoding the same image again, so the comparison needs an encoder that gives repeatable
// output. A route has to be set before an upload can be answered. Timeouts, content types and
// reply reading are checked by calling those steps directly, with no request sent.
ui::ImagePtr uploaderPicture() { return ui::Image::fromColor(ui::Color::rgb(10, 200, 30), {3, 2}); }

std::string uploaderPng(const ui::ImagePtr& image) {
    auto png = platform::encodePNG(image->bitmap());
    return std::string(png->begin(), png->end());
}

class UploaderTest : public ::testing::Test {
protected:
    std::string address() const { return server.url("/qnmp/ywcx/ywcx_means_upload"); }
    // Returning a value rules out the ASSERT macros, so a wrong count is reported and the function
    // goes on. With nothing recorded it hands back an empty request instead of calling front() on
    // an empty list.
    FakeHttpRequest onlyRequest() const {
        auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? FakeHttpRequest{} : requests.front();
    }

    SandboxHome home;
    FakeHttpServer server;
};

TEST_F(UploaderTest, PictureWithoutFieldsIsTheFilePartAloneEndingInTheClosingDelimiter) {
    server.route("POST", "/qnmp/ywcx/ywcx_means_upload", FakeHttpReply::json(R"({"flag":1})"));
    auto picture = uploaderPicture();
    auto reply = Uploader::upload("file", picture, {}, address());
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, R"({"flag":1})");

    const FakeHttpRequest request = onlyRequest();
    // The line break after the picture belongs to the delimiter, and the body ends at the last two
    // hyphens with no line break after them.
    const std::string expected =
        "--AaB03x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file.png\"\r\n"
        "Content-Type: image/x-png\r\n\r\n" +
        uploaderPng(picture) + "\r\n--AaB03x--";
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=AaB03x");
    EXPECT_EQ(request.header("Content-Length"), std::to_string(expected.size()));
}

TEST_F(UploaderTest, FieldsComeFirstInTheirOrderThenThePicture) {
    server.route("POST", "/qnmp/ywcx/ywcx_means_upload", FakeHttpReply::json("{}"));
    auto picture = uploaderPicture();
    // The order pos, userToken, name is not alphabetical, so a sorted container would fail the
    // comparison. The & and = in t&k=1 must go out as they are, since multipart values are not
    // percent-encoded.
    ASSERT_TRUE(Uploader::upload("file", picture, {{"pos", "380702"}, {"userToken", "t&k=1"}, {"name", "image"}},
                                 address()));
    const FakeHttpRequest request = onlyRequest();
    EXPECT_EQ(request.body,
              "--AaB03x\r\nContent-Disposition: form-data; name=\"pos\"\r\n\r\n380702\r\n"
              "--AaB03x\r\nContent-Disposition: form-data; name=\"userToken\"\r\n\r\nt&k=1\r\n"
              "--AaB03x\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nimage\r\n"
              "--AaB03x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file.png\"\r\n"
              "Content-Type: image/x-png\r\n\r\n" +
                  uploaderPng(picture) + "\r\n--AaB03x--");
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    ASSERT_EQ(request.multipartFields.size(), 4u);
    EXPECT_EQ(request.multipartFields[1].data, "t&k=1");
}

TEST_F(UploaderTest, OnlyATwoHundredStatusGivesTheBody) {
    struct Case {
        FakeHttpReply reply;
        bool answered;
    };
    // A status of 201 is accepted, so success is not tied to 200 itself. The body of the 500 reply
    // reads like a stored upload and is still withheld, because the status decides before the
    // content.
    const Case cases[] = {
        {FakeHttpReply::json(R"({"flag":1})", 201), true},
        {FakeHttpReply::text(500, R"({"flag":1,"data":{"result":"true"}})"), false},
        {FakeHttpReply::text(404, "missing"), false},
        {FakeHttpReply::drop(), false},
    };
    for (const auto& c : cases) {
        server.route("POST", "/qnmp/ywcx/ywcx_means_upload", c.reply);
        EXPECT_EQ(Uploader::upload("file", uploaderPicture(), {}, address()).has_value(), c.answered) << c.reply.status;
    }
}

TEST_F(UploaderTest, ContentTypesFollowTheTableFromTheTop) {
    struct Case {
        const char* path;
        std::optional<std::string> type;
    };
    // The entries differ in whether they need a dot: clip.avi has a type and clipavi has none,
    // while scanjpg matches without one. An .xls path has no type but .xsl has, which the next
    // test relies on.
    const Case cases[] = {
        {"a/report.docx", "application/msword"},
        {"a/sheet.xls", std::nullopt},
        {"a/sheet.xsl", "application/x-xls"},
        {"clip.avi", "video/avi"},
        {"clipavi", std::nullopt},
        {"photo.jpeg", "image/jpeg"},
        {"scanjpg", "image/jpeg"},
        {"photo.png", "image/x-png"},
        {"talk.mp3", "audio/mp3"},
        {"notes.txt", "text/plain"},
        {"deck.ppt", "application/x-ppt"},
        {"form.pdf", "application/pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(Uploader::GetContentType(c.path), c.type) << c.path;
}

TEST_F(UploaderTest, AFileGoesAsJpgNamedWithItsTypeOrOctetStream) {
    server.route("POST", "/qnmp/ywcx/ywcx_means_upload", FakeHttpReply::json("{}"));
    ASSERT_TRUE(home.write("sheet.xls", "cells"));
    // GetContentType gives nothing for .xls, so the part falls back to application/octet-stream.
    // The sent name is file.jpg, and the file's own name does not reach the server.
    ASSERT_TRUE(Uploader::upload("file", home.file("sheet.xls"), {}, address()));
    const FakeHttpRequest request = onlyRequest();
    EXPECT_EQ(request.body,
              "--AaB03x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file.jpg\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\ncells\r\n--AaB03x--");
    // A file that cannot be read ends the upload before sending, so the count stays at the one
    // request from above.
    EXPECT_FALSE(Uploader::upload("file", home.file("missing.pdf"), {}, address()));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(UploaderTest, APictureWaitsTwentySecondsAFileTen) {
    ASSERT_TRUE(home.write("form.pdf", "%PDF"));
    auto picture = Uploader::imagePart("file", uploaderPicture());
    auto file = Uploader::filePart("file", home.file("form.pdf"));
    ASSERT_TRUE(picture && file);
    // makeRequest builds the request without sending it, so no route is needed. Both parts are
    // checked first because they are dereferenced here.
    EXPECT_EQ(Uploader::makeRequest(*picture, {}, address())->timeoutSeconds, 20);
    EXPECT_EQ(Uploader::makeRequest(*file, {}, address())->timeoutSeconds, 10);
    EXPECT_EQ(file->contentType, "application/pdf");
}

TEST_F(UploaderTest, ABodyHoldingTheBoundaryGetsAnotherOneNamedInTheHeader) {
    server.route("POST", "/qnmp/ywcx/ywcx_means_upload", FakeHttpReply::json("{}"));
    // The file holds the usual closing delimiter on a line of its own. Sent under AaB03x, the part
    // would end there and the text after it would be lost, so another boundary is needed.
    ASSERT_TRUE(home.write("trap.txt", "before\r\n--AaB03x--\r\nafter"));
    ASSERT_TRUE(Uploader::upload("file", home.file("trap.txt"), {{"note", "plain"}}, address()));
    const FakeHttpRequest request = onlyRequest();
    const std::string header = request.header("Content-Type").value_or("");
    ASSERT_TRUE(header.starts_with("multipart/form-data; boundary=")) << header;
    const std::string boundary = header.substr(header.find('=') + 1);
    EXPECT_NE(boundary, "AaB03x");
    EXPECT_EQ(std::string("before\r\n--AaB03x--\r\nafter").find("--" + boundary), std::string::npos);
    ASSERT_EQ(request.multipartFields.size(), 2u);
    EXPECT_EQ(request.multipartFields[0].data, "plain");
    EXPECT_EQ(request.multipartFields[1].data, "before\r\n--AaB03x--\r\nafter");
    EXPECT_TRUE(request.body.ends_with("\r\n--" + boundary + "--"));

    // A field holding it moves the boundary too.
    EXPECT_NE(Uploader::chooseBoundary(*Uploader::imagePart("file", uploaderPicture()), {{"n", "x--AaB03x"}}),
              "AaB03x");
}

TEST_F(UploaderTest, ALineBreakOrQuoteInANameOrValueSendsNothing) {
    server.route("POST", "/qnmp/ywcx/ywcx_means_upload", FakeHttpReply::json("{}"));
    // A quote would end the quoted name in the part's header too early, and a line break could
    // start a line of its own. Such input is refused, not escaped, and a lone \n counts as well as
    // \r\n.
    const Uploader::Fields refused[] = {
        {{"na\"me", "v"}},
        {{"name", "v\r\nContent-Type: text/html"}},
        {{"name\n", "v"}},
    };
    for (const auto& fields : refused) EXPECT_FALSE(Uploader::upload("file", uploaderPicture(), fields, address()));
    EXPECT_FALSE(Uploader::upload("fi\"le", uploaderPicture(), {}, address()));
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UploaderTest, FieldValuesNeverReachTheLog) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    server.route("POST", "/qnmp/ywcx/ywcx_means_upload", FakeHttpReply::json("{}"));
    ASSERT_TRUE(Uploader::upload("file", uploaderPicture(), {{"userToken", "secretTok77"}, {"pos", "pos-9911"}},
                                 address()));
    // The name has to be in the log, otherwise an empty log would pass the two checks after it.
    // The value of pos is kept out too, so the rule is not limited to the token.
    EXPECT_TRUE(sink->contains("userToken"));
    EXPECT_FALSE(sink->contains("secretTok77"));
    EXPECT_FALSE(sink->contains("pos-9911"));
}

TEST_F(UploaderTest, TheUploadReplyReadsAsOneOfFourOutcomes) {
    using Kind = MaterialUploadOutcome::Kind;
    struct Case {
        std::optional<std::string> body;
        Kind kind;
        std::string identifier;
        std::string message;
    };
    // The flag is accepted as 1 or "1", and the number 12 comes back as the text 12. Under flag 1,
    // data must be an object whose result is true; data that is itself the text "true" stays
    // unconfirmed. A body that is not JSON is refused with an empty message, so a caller has no
    // text to show.
    const Case cases[] = {
        {std::nullopt, Kind::NoReply, "", "上传失败，请重试"},
        {R"({"flag":1,"data":{"result":"true","zlid":"Z9"}})", Kind::Stored, "Z9", ""},
        {R"({"flag":"1","data":{"result":"true","zlid":12}})", Kind::Stored, "12", ""},
        {R"({"flag":1,"data":{"result":"false"}})", Kind::Unconfirmed, "", "服务器未对接成功,请重试..."},
        {R"({"flag":1,"data":"true"})", Kind::Unconfirmed, "", "服务器未对接成功,请重试..."},
        {R"({"flag":0,"data":"文件过大"})", Kind::Refused, "", "文件过大"},
        {"<html>busy</html>", Kind::Refused, "", ""},
    };
    for (const auto& c : cases) {
        const MaterialUploadOutcome outcome = MaterialUpload::read(c.body, "zlid");
        EXPECT_EQ(outcome.kind, c.kind) << c.body.value_or("nil");
        EXPECT_EQ(outcome.identifier, c.identifier);
        EXPECT_EQ(outcome.message, c.message);
    }
}

}  // namespace
