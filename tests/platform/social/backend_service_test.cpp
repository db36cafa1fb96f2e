/*
 * Exercises the shared object store through its blocking calls and its background ones. The
 * fixture drops the shared service before and after each test and gives it an application id,
 * because queries fail until one is set. Background answers are expected on the main loop, so a
 * helper turns the loop until the completion has run. Stored objects outlive the service instance,
 * which lets a test drop it and configure it again to act out a new launch.
 */
#include "platform/social/backend_service.h"

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using platform::BackendError;
using platform::BackendObject;
using platform::BackendQuery;
using platform::BackendService;

namespace {

class BackendServiceTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        BackendService::resetShared();
        backend().setApplicationId("app-1", "client-key-1");
    }
    // The service is dropped before the base class is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        BackendService::resetShared();
        MainLoopTest::TearDown();
    }
    BackendService& backend() { return BackendService::shared(); }

    // Leaves objectId alone, so the first save of the result creates an object instead of updating
    // one.
    BackendObject userInfo(const std::string& uid, const std::string& name) {
        BackendObject o = BackendObject::withClassName("UserInfo");
        o.set("uid", uid);
        o.set("name", name);
        o.set("icon", "https://example.invalid/" + uid + ".png");
        return o;
    }

    // Makes the background find look like a blocking one: the callback fills found, and the loop
    // runs until it has, for at most 5 seconds. On a timeout the expectation fails and the caller
    // gets an empty list.
    std::vector<BackendObject> findInBackground(BackendQuery query) {
        std::optional<std::vector<BackendObject>> found;
        backend().findObjectsInBackground(std::move(query), [&](std::vector<BackendObject> objects,
                                                                std::optional<BackendError> error) {
            EXPECT_TRUE(loop().isLoopThread());
            // The message is evaluated only when the expectation fails, so an empty error is not
            // dereferenced.
            EXPECT_FALSE(error) << error->message;
            found = std::move(objects);
        });
        EXPECT_TRUE(runUntil([&] { return found.has_value(); }, 5.0));
        return found.value_or(std::vector<BackendObject>{});
    }

    SandboxHome home;
};

TEST_F(BackendServiceTest, FindsTheUserInfoItCreatedInTheBackground) {
    EXPECT_TRUE(findInBackground(BackendQuery("UserInfo").whereEqualTo("uid", "OPENID-42")).empty());

    bool saved = false;
    backend().saveInBackground(userInfo("OPENID-42", "小明"), [&](bool ok, BackendObject object, auto error) {
        EXPECT_TRUE(ok) << (error ? error->message : "");
        EXPECT_FALSE(object.objectId.empty());
        saved = true;
    });
    ASSERT_TRUE(runUntil([&] { return saved; }, 5.0));
    backend().saveInBackground(userInfo("OPENID-7", "other"));  // without waiting

    auto found = findInBackground(BackendQuery("UserInfo").whereEqualTo("uid", "OPENID-42"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["name"].text(), "小明");
    EXPECT_EQ(found[0]["icon"].text(), "https://example.invalid/OPENID-42.png");
    // Counts both objects although nobody waited for the second save: work started earlier has to
    // be finished before a later find answers.
    EXPECT_EQ(findInBackground(BackendQuery("UserInfo")).size(), 2u);
    EXPECT_TRUE(findInBackground(BackendQuery("Other").whereEqualTo("uid", "OPENID-42")).empty());
}

TEST_F(BackendServiceTest, FieldValuesNeverChangeWhatAQueryMatches) {
    BackendObject tricky = userInfo("x' OR '1'='1", "quote\"; DROP TABLE objects; --");
    ASSERT_TRUE(backend().save(tricky));
    BackendObject plain = userInfo("plain", "p");
    ASSERT_TRUE(backend().save(plain));

    // Were the uid spliced into the query text, its OR clause would match both objects. Finding
    // exactly one shows that it is compared as data.
    auto found = backend().findObjects(BackendQuery("UserInfo").whereEqualTo("uid", "x' OR '1'='1"));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]["name"].text(), "quote\"; DROP TABLE objects; --");
    EXPECT_EQ(backend().findObjects(BackendQuery("UserInfo' OR '1'='1"))->size(), 0u);
    EXPECT_EQ(backend().findObjects(BackendQuery("UserInfo"))->size(), 2u);
}

TEST_F(BackendServiceTest, ObjectsLastAcrossLaunchesAndStayWithTheirApplication) {
    BackendObject o = userInfo("u1", "first");
    // This save has to leave an objectId in o; without it the next one would create another object
    // and the count further down would be 2.
    ASSERT_TRUE(backend().save(o));
    o.set("name", "renamed");
    ASSERT_TRUE(backend().save(o));  // an update, not a second object
    EXPECT_TRUE(std::filesystem::exists(backend().storePath()));

    BackendService::resetShared();
    BackendError error{};
    // The new instance has no application id yet, so the result is empty and the reason arrives
    // through the error argument.
    EXPECT_FALSE(backend().findObjects(BackendQuery("UserInfo"), &error));
    EXPECT_EQ(error.code, BackendError::Code::NotConfigured);

    backend().setApplicationId("app-1", "client-key-1");
    auto found = backend().findObjects(BackendQuery("UserInfo"));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]["name"].text(), "renamed");

    backend().setApplicationId("app-2", "client-key-2");
    EXPECT_TRUE(backend().findObjects(BackendQuery("UserInfo"))->empty());

    BackendObject stranger = BackendObject::withClassName("UserInfo");
    // A filled objectId makes the save an update, and updating an object that is not stored fails
    // instead of creating it.
    stranger.objectId = "does-not-exist";
    EXPECT_FALSE(backend().save(stranger, &error));
    EXPECT_EQ(error.code, BackendError::Code::NotFound);
}

}  // namespace
