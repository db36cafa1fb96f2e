#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/common/user_utils.h"
#include "app/shell/shell_notifications.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/account/messaging_line.h"
#include "tests/app/shell/shell_fixture.h"

// The account screens' tests: the shell's start (fresh home, key window,
// virtual clock, messaging hub, fake city server) with the city server's
// account servlets scripted per operation ("isunique", "regcode", …). An
// operation without a script is dropped (no reply).
class AccountTest : public ShellTest {
protected:
    static constexpr const char* kUserServlet = "/city/city/kqmuser.cw";
    static constexpr const char* kLinkServlet = "/city/city/kqmuserlink.cw";
    static constexpr const char* kWapServlet = "/city/vurizado/mobile/wapuser.cw";

    void SetUp() override {
        ShellTest::SetUp();
        line = std::make_shared<MessagingLine>(hub);
        client = platform::im::Client::create(line);
        platform::im::Client::setShared(client);
        UserUtils::setLogin(false);
        for (const char* servlet : {kUserServlet, kLinkServlet, kWapServlet}) {
            const std::string path = servlet;
            city.route("POST", path, [this, path](const FakeHttpRequest& request) {
                std::lock_guard lock(mutex_);
                auto found = replies_.find(path + "?" + request.query);
                return found == replies_.end() ? FakeHttpReply::drop() : found->second;
            });
        }
        reply(kLinkServlet, "getremark", FakeHttpReply::json(R"({"result":"1"})"));
        observer = platform::NotificationCenter::defaultCenter().addObserver(
            this, kLoginStateChangeNotification,
            [this](const platform::Notification& n) { loginStates.push_back(n.object); });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(observer);
        UserUtils::setLogin(false);
        ShellTest::TearDown();
    }

    // The reply to one operation of a servlet.
    void reply(const char* servlet, const std::string& operation, FakeHttpReply answer) {
        std::lock_guard lock(mutex_);
        replies_[std::string(servlet) + "?operate=" + operation] = std::move(answer);
    }
    void reply(const std::string& operation, FakeHttpReply answer) { reply(kUserServlet, operation, std::move(answer)); }

    // The requests of one operation, in order.
    std::vector<FakeHttpRequest> requestsOf(const std::string& operation, const char* servlet = kUserServlet) const {
        std::vector<FakeHttpRequest> found;
        for (auto& r : city.requests())
            if (r.path == servlet && r.query == "operate=" + operation) found.push_back(r);
        return found;
    }

    // Lets the replies in flight arrive and be handled.
    void settle() {
        waitForRequestsToEnd();
        runUntilIdle();
    }

    // A screen at the top of a navigation controller that is the window's
    // root, over an entry page when `overEntryPage`.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        runUntilIdle();
        return screen;
    }

    std::optional<std::string> hudText() const {
        if (!ui::ProgressHUD::isVisible()) return std::nullopt;
        return ui::ProgressHUD::shared()->labelText();
    }
    ui::ProgressHUDIcon hudIcon() const { return ui::ProgressHUD::shared()->icon(); }
    std::optional<std::string> alertMessage() const {
        auto dialog = ui::Dialog::frontmost();
        if (!dialog) return std::nullopt;
        return dialog->dialogMessage();
    }

    std::shared_ptr<MessagingLine> line;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<platform::Value> loginStates;
    platform::ObserverId observer = 0;

private:
    mutable std::mutex mutex_;
    std::map<std::string, FakeHttpReply> replies_;
};
