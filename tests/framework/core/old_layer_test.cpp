// The older request layer: accounts by type, GET and POST codes, the
// network probe, picture upload and download and the text save.
#include <filesystem>
#include <string>

#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// The older layer answers with a dictionary of errCode, errInfo and outInfo instead of a numbered
// outcome. The account type passed to a call picks the account and password it is signed with. A
// GET goes straight out, while posts and uploads first ask "/probe" whether there is a network and
// return no value without one. The fixture stores the login account that type 3 uses.
class FrameworkOldLayer : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000001");
    }
    // Contains the context path already, so calls pass "/road/gdroads" and the server sees
    // "/zk-vimbo/road/gdroads".
    static std::string base() { return zk::settings::apiContextBase(); }
    // A real picture, since the download checks that its bytes are one. It is built from iterators
    // because PNG data contains zero bytes.
    static std::string pngBytes() {
        auto png = platform::encodePNG(*platform::Bitmap::create(2, 2));
        return std::string(png->begin(), png->end());
    }
};

TEST_F(FrameworkOldLayer, GetsAnswerTheCodeTable) {
    struct Case {
        FakeHttpReply reply;
        const char* errCode;  // "" for none
        const char* errInfo;
        const char* outInfo;  // JSON, "" for none
    };
    // A null in data counts as no data, where the newer layer keeps it. An unlisted code such as
    // 123456 is passed on with the text for unknown errors, and without a resultCode there is no
    // errCode either. Undecodable bytes share 000012 with broken JSON. As in the newer layer, the
    // HTTP status is ignored.
    const Case cases[] = {
        {FakeHttpReply::json(R"({"resultCode":"000000","data":[1]})"), "000000", "操作成功", "[1]"},
        {FakeHttpReply::json(R"({"resultCode":"000000","data":null})"), "000000", "操作成功", ""},
        {FakeHttpReply::json(R"({"resultCode":"900002"})"), "900002", "用户不存在", ""},
        {FakeHttpReply::json(R"({"resultCode":"123456"})"), "123456", "未知错误", ""},
        {FakeHttpReply::json(R"({"data":1})"), "", "未知错误", ""},
        {FakeHttpReply::json(R"({"resultCode":"999990"})", 500), "999990", "请求的数据为null", ""},
        {FakeHttpReply::text(200, "not json"), "000012", "json数据转换失败", ""},
        {FakeHttpReply::text(200, ""), "000012", "json数据转换失败", ""},
        {FakeHttpReply::text(200, "\xff"), "000012", "json数据转换失败", ""},
        {FakeHttpReply::drop(), "000010", "http请求发送失败", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errInfo);
        server.route("GET", "/zk-vimbo/road/gdroads", c.reply);
        auto result = ZKOldSharedLibInterface::requestFromServers(base(), std::string("/road/gdroads"), 3,
                                                                  std::string("citycode=0571"));
        // An absent errCode is mapped to "" for the comparison, as is an absent outInfo below.
        EXPECT_EQ(result["errCode"].isAbsent() ? "" : result["errCode"].text(), c.errCode);
        EXPECT_EQ(result["errInfo"].text(), c.errInfo);
        EXPECT_EQ(result["outInfo"].isAbsent() ? "" : result["outInfo"].toJSON(), c.outInfo);
    }
    // Without a base address the call ends in 000001.
    EXPECT_EQ(ZKOldSharedLibInterface::requestFromServers(std::nullopt, std::string("/x"), 3, std::nullopt)["errCode"].text(),
              "000001");
}

TEST_F(FrameworkOldLayer, EachAccountTypeSignsWithItsOwnKeys) {
    server.route("GET", "/zk-vimbo/bicycle", FakeHttpReply::json(R"({"resultCode":"000000"})"));
    // Type 2 reads its account from this key and its password from setLoginPasswd, so both must be
    // in place before the request.
    platform::UserDefaults::standard().setString("zkLoginAccount", "linxiao");
    ZKOldSharedInterface::setLoginPasswd(std::string("zk-1001"), 2);
    // Type 3 keeps no password of its own.
    ZKOldSharedInterface::setLoginPasswd(std::string("other"), 3);
    struct Case {
        std::int32_t type;
        std::string account, password;
    };
    // Type 0 signs as the device with the anonymous password from the settings. Type 3 signs with
    // the host password from the settings, although "other" was just set for it.
    const Case cases[] = {
        {0, ZKOldSharedInterface::getDeviceUUID(), setting("frameworkAnonymousPassword")},
        {2, "linxiao", "zk-1001"},
        {3, "13800000001", setting("frameworkHostPassword")},
    };
    for (const auto& c : cases) {
        server.clearRequests();
        auto result = ZKOldSharedLibInterface::requestFromServers(base(), std::string("/bicycle"), c.type, std::nullopt);
        EXPECT_EQ(result["errCode"].text(), "000000") << c.type;
        // A single request also shows that a GET sends no probe.
        ASSERT_EQ(server.requestCount(), 1u);
        const auto query = fields(server.requests()[0].query);
        EXPECT_EQ(query.at("username"), c.account);
        EXPECT_EQ(query.at("utype"), std::to_string(c.type));
        // The password never travels, so the signature is worked out again from the time that was
        // sent. A wrong password would show up here only.
        EXPECT_EQ(query.at("verifystring"), expectedVerify(c.account, query.at("randomstring"), c.password));
    }
    server.clearRequests();
    // These types have no account to sign with and are refused before anything is sent.
    for (std::int32_t type : {1, 4, 7}) {
        EXPECT_EQ(ZKOldSharedLibInterface::requestFromServers(base(), std::string("/bicycle"), type, std::nullopt)["errCode"].text(),
                  "000003");
    }
    EXPECT_EQ(server.requestCount(), 0u);
    // The stored password lives in the credential store only.
    platform::UserDefaults::standard().synchronize();
    // Reads the defaults file itself, after synchronize() has written pending changes; before
    // that, a leaked password might not be on disk yet. A missing file counts as not containing
    // it.
    EXPECT_EQ(platform::readFile(platform::UserDefaults::standard().filePath()).value_or("").find("zk-1001"),
              std::string::npos);
}

TEST_F(FrameworkOldLayer, PostsProbeFirstAndRefuseTheAnonymousUser) {
    // The reply carries data on purpose: a post reports the code and leaves outInfo absent.
    server.route("POST", "/zk-vimbo/user/favroad",
                 FakeHttpReply::json(R"({"resultCode":"000000","data":{"dropped":true}})"));
    const auto body = Value::object({{"roads", Value::array({"天目山路"})}});
    auto result = ZKOldSharedLibInterface::postToServers(base(), std::string("/user/favroad"), 3, body);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["errCode"].text(), "000000");
    EXPECT_TRUE((*result)["outInfo"].isAbsent());
    // The last request is the post; the probe is recorded before it.
    const auto posted = server.requests().back();
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(Value::parseJSON(posted.body), body);

    // Type 0, the anonymous user, may not post and gets 000016. A missing body is 000001, the code
    // for missing arguments.
    EXPECT_EQ((*ZKOldSharedLibInterface::postToServers(base(), std::string("/user/favroad"), 0, body))["errCode"].text(),
              "000016");
    EXPECT_EQ((*ZKOldSharedLibInterface::postToServers(base(), std::string("/user/favroad"), 3, Value()))["errCode"].text(),
              "000001");

    // No network: nothing at all, and at once when the radio is off.
    server.route("GET", "/probe", FakeHttpReply::drop());
    // A failed probe yields no value instead of an error dictionary, so callers must test the
    // result before they dereference it.
    EXPECT_FALSE(ZKOldSharedLibInterface::postToServers(base(), std::string("/user/favroad"), 3, body));
    // If this probe were sent, the call would have to wait for an answer that never comes. With
    // the network marked unreachable the status decides alone, which the request count of 0
    // confirms.
    server.route("GET", "/probe", FakeHttpReply::neverAnswer());
    platform::NetworkConditions::setStatus(platform::NetworkStatus::NotReachable);
    server.clearRequests();
    EXPECT_FALSE(ZKOldSharedLibInterface::isNetworkExist());
    EXPECT_EQ(server.requestCount(), 0u);
}

// The path says which file is read, and the separate name is what the server gets to see.
TEST_F(FrameworkOldLayer, UploadsSendOnePictureAndReadTheStatus) {
    const std::string picture = platform::Sandbox::tmpPath() + "/car.png";
    ASSERT_TRUE(platform::writeFileAtomically(picture, pngBytes()));
    struct Case {
        FakeHttpReply reply;
        const char* errCode;
        const char* outInfo;
    };
    // Unlike a GET or a post, an upload goes by the HTTP status: 204 with an empty body succeeds,
    // while 500 gives 000017 with the reply's text as outInfo.
    const Case cases[] = {
        {FakeHttpReply::text(204, ""), "000000", ""},
        {FakeHttpReply::text(500, "server error"), "000017", "server error"},
    };
    for (const auto& c : cases) {
        server.route("POST", "/zk-vimbo/user/pic", c.reply);
        server.clearRequests();
        auto result = ZKOldSharedLibInterface::upLoadImageToServers(base(), std::string("/user/pic"), 3, picture,
                                                                    std::string("car.png"));
        ASSERT_TRUE(result);
        EXPECT_EQ((*result)["errCode"].text(), c.errCode);
        EXPECT_EQ((*result)["outInfo"].isAbsent() ? "" : (*result)["outInfo"].text(), c.outInfo);
    }
    // The upload follows its probe, so it is the last request of the final row.
    const auto request = server.requests().back();
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    // The body is compared byte for byte, with the part's content type exactly as it is sent. An
    // empty line ends the part's headers, and the file's bytes begin right after it.
    EXPECT_TRUE(request.body.starts_with("--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"pic\"; "
                                         "filename=\"car.png\"\r\nContent-Type: image/jpge,image/gif, image/jpeg, "
                                         "image/pjpeg, image/pjpeg\r\n\r\n\x89PNG"));
    // The closing boundary ends in two dashes, with no line break after it.
    EXPECT_TRUE(request.body.ends_with("\r\n--0xKhTmLbOuNdArY--"));

    // A name that would end the part's header line is refused unsent.
    server.clearRequests();
    // A quote would close the filename early, and a line break, even a lone \n, would start a new
    // header.
    for (const char* name : {"a\r\nX-Evil: 1", "a\"b.png", "a\nb"}) {
        auto result = ZKOldSharedLibInterface::upLoadImageToServers(base(), std::string("/user/pic"), 3, picture,
                                                                    std::string(name));
        EXPECT_EQ((*result)["errCode"].text(), "000001") << name;
    }
    // Probes may have gone out, but no upload.
    for (const auto& sent : server.requests()) EXPECT_EQ(sent.path, "/probe");
    // Pictures follow the same rule as posts: no anonymous user.
    EXPECT_EQ((*ZKOldSharedLibInterface::upLoadImageToServers(base(), std::string("/user/pic"), 0, picture,
                                                              std::string("a.png")))["errCode"].text(),
              "000016");
}

TEST_F(FrameworkOldLayer, DownloadsAndTextSavesReplaceTheirFiles) {
    const std::string target = platform::Sandbox::tmpPath() + "/road.png";
    // The old content is a marker that shows whether a failed download touched the file.
    ASSERT_TRUE(platform::writeFileAtomically(target, std::string("old")));
    server.route("GET", "/video/one.png", FakeHttpReply::text(200, pngBytes(), "image/png"));
    server.route("GET", "/video/bad.png", FakeHttpReply::text(200, "not a picture"));
    server.route("GET", "/video/none.png", FakeHttpReply::text(200, ""));
    // Downloads take the bare host, without the context path, and a path without a leading slash.
    const std::string host = server.baseUrl();
    EXPECT_EQ((*ZKOldSharedLibInterface::downLoadImageFromServer(host, std::string("video/bad.png"), target))["errCode"].text(),
              "000014");
    // The bytes are checked before the file is replaced, so a reply that is no picture costs
    // nothing.
    EXPECT_EQ(platform::readFile(target), "old");
    // An empty reply is told apart from a bad picture: 000013 against 000014.
    EXPECT_EQ((*ZKOldSharedLibInterface::downLoadImageFromServer(host, std::string("video/none.png"), target))["errCode"].text(),
              "000013");
    EXPECT_EQ((*ZKOldSharedLibInterface::downLoadImageFromServer(host, std::nullopt, target))["errCode"].text(), "000001");
    EXPECT_EQ((*ZKOldSharedLibInterface::downLoadImageFromServer(host, std::string("video/one.png"), target))["errCode"].text(),
              "000000");
    EXPECT_TRUE(platform::readFile(target).value_or("").starts_with("\x89PNG"));
    // The picture arrives but cannot be stored because the folder does not exist; that is 000015,
    // not a request error.
    EXPECT_EQ((*ZKOldSharedLibInterface::downLoadImageFromServer(host, std::string("video/one.png"),
                                                                 std::string("/nonexistent/dir/x.png")))["errCode"].text(),
              "000015");

    const std::string text = platform::Sandbox::tmpPath() + "/note.txt";
    // Text is saved without any network, so the result is a plain dictionary and needs no check
    // for a value.
    EXPECT_EQ(ZKOldSharedLibInterface::saveToTXTFromNSString(std::string("路况良好"), text)["errCode"].text(), "000000");
    EXPECT_EQ(platform::readFile(text), "路况良好");
    EXPECT_EQ(ZKOldSharedLibInterface::saveToTXTFromNSString(std::nullopt, text)["errCode"].text(), "000001");
    // A failed write is 000002 here, while the same failure in a download is 000015.
    EXPECT_EQ(ZKOldSharedLibInterface::saveToTXTFromNSString(std::string("x"), std::string("/nonexistent/dir/t.txt"))["errCode"].text(),
              "000002");
    EXPECT_EQ(ZKOldSharedLibInterface::saveToTXTFromNSString(std::string("x"), std::string("/nonexistent/dir/t.txt"))["errInfo"].text(),
              "指定内容写入文件失败");
}

}  // namespace
