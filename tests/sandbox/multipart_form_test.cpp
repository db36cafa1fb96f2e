// The sandbox's own reader of multipart bodies: the hall uploader's bytes
// (no line break after the closing delimiter), the usual form, and bodies
// that are not well formed.
#include <gtest/gtest.h>

#include "sandbox/core/multipart_form.h"

namespace {

TEST(SandboxMultipartForm, ReadsFieldsAndFilesWithOrWithoutAFinalLineBreak) {
    // The file's content holds a line starting with "--AaB03", one character short of the full
    // delimiter, which must stay content. The second part spells its header name in lower case,
    // which has to work as well.
    const std::string body =
        "--AaB03x\r\nContent-Disposition: form-data; name=\"pos\"\r\n\r\n380702\r\n"
        "--AaB03x\r\ncontent-disposition: form-data; name=\"file\"; filename=\"file.png\"\r\n"
        "Content-Type: image/x-png\r\n\r\n\x89PNG\r\n--AaB03 bytes\r\n--AaB03x--";
    for (const std::string& text : {body, body + "\r\n"}) {
        auto form = sandbox::MultipartForm::parse(text, "AaB03x");
        ASSERT_TRUE(form);
        ASSERT_EQ(form->fields.size(), 1u);
        // The line break before a delimiter belongs to the delimiter, so the value is "380702"
        // with nothing after it. A part with a file name goes to parts, one without goes to
        // fields.
        EXPECT_EQ(form->fields[0], (std::pair<std::string, std::string>{"pos", "380702"}));
        ASSERT_EQ(form->parts.size(), 1u);
        EXPECT_EQ(form->parts[0].name, "file");
        EXPECT_EQ(form->parts[0].fileName, "file.png");
        EXPECT_EQ(form->parts[0].contentType, "image/x-png");
        EXPECT_EQ(form->parts[0].content, "\x89PNG\r\n--AaB03 bytes");
    }
}

TEST(SandboxMultipartForm, MalformedBodiesGiveNothing) {
    // In turn: no content, a delimiter that does not start the body, no closing delimiter, headers
    // that never end, and a delimiter followed by neither a line break nor "--".
    for (const char* body : {
             "",
             "preamble--AaB03x--",
             "--AaB03x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno closing",
             "--AaB03x\r\nContent-Disposition: form-data; name=\"a\"",
             "--AaB03xjunk",
         })
        EXPECT_FALSE(sandbox::MultipartForm::parse(body, "AaB03x")) << body;
    EXPECT_FALSE(sandbox::MultipartForm::parse("--AaB03x--", ""));
}

TEST(SandboxMultipartForm, TheBoundaryComesFromTheContentType) {
    // The type is matched without regard to case, other parameters are passed over and quotes are
    // removed, so a quoted boundary may hold a space. A missing or blank boundary, or another
    // type, gives nothing.
    EXPECT_EQ(sandbox::multipartBoundary("multipart/form-data; boundary=AaB03x"), "AaB03x");
    EXPECT_EQ(sandbox::multipartBoundary("Multipart/Form-Data; charset=utf-8; boundary=\"q 1\""), "q 1");
    EXPECT_FALSE(sandbox::multipartBoundary("multipart/form-data"));
    EXPECT_FALSE(sandbox::multipartBoundary("text/plain; boundary=x"));
    EXPECT_FALSE(sandbox::multipartBoundary("multipart/form-data; boundary="));
}

}  // namespace
