#pragma once

#include <memory>
#include <string>

#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "platform/messaging/client.h"
#include "platform/messaging/hub_transport.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "tests/app/account/account_fixture.h"
#include "tests/app/account/messaging_line.h"

// The signed-in side of the account screens: a stored record of a resident
// whose messaging account is signed in on the test's hub, over a line that
// can refuse any one operation with an error code.
class SignedInTest : public AccountTest {
protected:
    static constexpr const char* kAccount = "20001";
    static constexpr const char* kPassword = "old12345";

    void SetUp() override {
        AccountTest::SetUp();
        ASSERT_FALSE(hub->registerAccount(kAccount, "im-secret"));
        signInToMessaging();
        record.userid = "7";
        record.useraccount = kAccount;
        record.phone = "13800138000";
        record.username = "老王";
        record.mwPassword = kPassword;
        record.token = "tok-secret-1";
        UserUtils::setUserInfo(record);
        UserUtils::setLogin(true);
    }

    // A fresh client on a fresh line, signed in, with automatic login on.
    void signInToMessaging() {
        scripted = std::make_shared<MessagingLine>(hub);
        client = platform::im::Client::create(scripted);
        platform::im::Client::setShared(client);
        bool done = false;
        client->account().login(kAccount, "im-secret", [&](const platform::Value&, const platform::im::OptionalError& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        runUntil([&] { return done; }, 5);
        client->account().setAutoLoginEnabled(true);
    }

    // Nothing of the signed-in user is left in the store.
    static bool recordIsEmpty() {
        const UserInfo info = UserUtils::userInfo();
        for (const auto& field : {info.userid, info.useraccount, info.phone, info.username, info.mwPassword, info.token})
            if (!field.value_or("").empty()) return false;
        return true;
    }

    std::shared_ptr<ui::ViewController> windowRoot() const {
        auto key = ui::Application::shared().keyWindow();
        return key ? key->rootViewController() : nullptr;
    }

    std::shared_ptr<MessagingLine> scripted;
    UserInfo record;
};
