/*
 * Three services are exercised through the application's own classes: the identity flag after
 * signing in, the choice of a region, and a file upload with its download. Each answers
 * asynchronously, so small recording objects keep the outcome while runUntil turns the loop. Where
 * the server's state matters, it is checked afterwards, by a database query for the region and by
 * fetching the stored file again for the upload.
 */
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/common/caller.h"
#include "app/common/data_access.h"
#include "app/common/file_transfer_manager.h"
#include "app/shell/kq_city_selection_view_controller.h"
#include "platform/net/http_client.h"
#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// Keeps "answered" apart from the reply, because finishLoadData may be called without data. The
// wait then still ends, and the missing reply is reported on its own.
struct RecordingCaller : Caller {
    void finishLoadData(std::optional<std::string> data, int) override {
        reply = std::move(data);
        answered = true;
    }
    bool answered = false;
    std::optional<std::string> reply;
};

// Exactly one of the two flags is expected per upload. The address is optional because a finished
// request may come without a path.
struct RecordingUploadDelegate : FileTransferManagerDelegate {
    void requestFinished(const platform::Value&, const std::optional<std::string>& path) override {
        finished = true;
        address = path;
    }
    void requestFailed(const platform::Value&, const FileTransferError& error) override {
        failed = true;
        reason = error.message;
    }
    bool finished = false;
    bool failed = false;
    std::optional<std::string> address;
    std::string reason;
};

class SandboxServicesTest : public SandboxTest {};

TEST_F(SandboxServicesTest, TheIdentityServiceGivesTheSignedInResidentsFlag) {
    struct Case {
        const char* account;
        const char* password;
        const char* flag;
    };
    // The order matters: the second resident leaves the flag at "0", which is the value the
    // signed-out check below expects to find unchanged.
    for (const Case& c : {Case{"10001", "vimbo-1001", "1"}, Case{"10002", "vimbo-1002", "0"}}) {
        SCOPED_TRACE(c.account);
        ASSERT_TRUE(signIn(c.account, c.password));
        // The flag is awaited because it need not be there yet when signIn returns. The first
        // resident's "1" has to give way to "0" for the second case to pass.
        EXPECT_TRUE(runUntil([&] { return UserUtils::userInfo().authFlag == c.flag; }, 10.0))
            << UserUtils::userInfo().authFlag.value_or("(none)");
    }
    // Signed out, the empty token is refused and the last flag stays.
    UserUtils::clearUserInfo();
    // Requests still under way must end before the flag is read, or the check would pass simply
    // because no answer had come yet.
    waitForRequestsToEnd();
    EXPECT_EQ(UserUtils::userInfo().authFlag, "0");
}

TEST_F(SandboxServicesTest, TheRegionPostTakesOnlyAServedRegionOfAKnownResident) {
    struct Case {
        const char* account;
        const char* code;
        const char* flag;
    };
    const Case cases[] = {
        {"10001", "380702", "1"},
        {"10001", "380700", "1"},  // the whole city
        {"10001", "380713", "0"},  // listed, not yet served
        {"10001", "999999", "0"},
        {"10001", "", "0"},
        {"19999", "380702", "0"},
        {"", "380702", "0"},
    };
    // The cases run in order against one database. 10001 takes 380702, then 380700, and the later
    // codes are refused, so 380700 must still be stored at the end. A refused code that overwrote
    // it would show there.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.code);
        auto caller = std::make_shared<RecordingCaller>();
        // Address and body come from the view controller's own functions, so this posts what the
        // application would.
        DataAccess::instance().getDataWithURL(KQ_CitySelectionViewController::regionInfoURL(),
                                              KQ_CitySelectionViewController::regionInfoBody(c.account, c.code),
                                              caller, KQ_CitySelectionViewController::kRegionAction);
        ASSERT_TRUE(runUntil([&] { return caller->answered; }, 10.0));
        // A refusal is a normal JSON answer with flag "0", not a failed call, so a reply is
        // required in every case.
        ASSERT_TRUE(caller->reply);
        auto reply = platform::Value::parseJSON(*caller->reply);
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["flag"].stringValue(), c.flag);
    }
    // The last region taken is the resident's.
    EXPECT_EQ(server.sandbox().database().scalar("SELECT region FROM residents WHERE account = '10001'").value_or(""),
              "380700");
}

TEST_F(SandboxServicesTest, AnUploadIsStoredAndServedBackByItsPath) {
    // The AMR file signature of 6 bytes followed by 300 equal ones, 306 in all. The stored name
    // has to end in .amr although the method's name speaks of Mp3.
    const std::string bytes = std::string("#!AMR\n") + std::string(300, '\x3c');
    auto delegate = std::make_shared<RecordingUploadDelegate>();
    ASSERT_TRUE(FileTransferManager::fileMp3Upload(platform::Bytes(bytes.begin(), bytes.end()), delegate,
                                                   platform::Value("clip")));
    // Waiting for either outcome lets a failed upload end at once and print its reason instead of
    // running into the time limit.
    ASSERT_TRUE(runUntil([&] { return delegate->finished || delegate->failed; }, 10.0));
    ASSERT_TRUE(delegate->finished) << delegate->reason;
    ASSERT_TRUE(delegate->address);
    EXPECT_TRUE(delegate->address->starts_with("/upload/")) << *delegate->address;
    EXPECT_TRUE(delegate->address->ends_with(".amr")) << *delegate->address;

    std::optional<platform::HttpResult> result;
    // The upload's answer is a path on the server, starting with /upload/, so fileAddress has to
    // make a full address of it first.
    platform::HttpClient::shared().send(platform::HttpRequest::get(*CityServer::fileAddress(*delegate->address)),
                                        [&](platform::HttpResult r) { result = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }, 10.0));
    ASSERT_TRUE(result->ok());
    EXPECT_EQ(result->response->status, 200);
    EXPECT_EQ(result->response->body, bytes);
    EXPECT_EQ(result->response->header("Content-Type"), "video/amr");
}

}  // namespace
