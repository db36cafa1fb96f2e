#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/users/zk_user_local_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "tests/framework/core/framework_fixture.h"
#include "tests/support/ui_reset.h"

// The violation screens and services against a fake framework API server:
// a framework user (host account 13800000001) logged in, a key window, and
// the two violation operations answered per plate and per prefix by what
// the test scripts ("plates" by "hphm", "prefixes" by "prehphm"); others
// answer a plate with no violations and a prefix with "999990".
class ViolationTest : public FrameworkTest {
protected:
    static constexpr const char* kAccount = "13800000001";

    void SetUp() override {
        FrameworkTest::SetUp();
        resetUi();
        ZKUserLocalObject::setCurrentUserType(3);
        ZKUserLocalObject::setCurrentUserAccount(std::string(kAccount));
        ZKUserLocalObject::setUserLoginState(true);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        server.route("GET", "/zk-vimbo/wz/query", [this](const FakeHttpRequest& request) {
            const auto plate = fields(request.query)["hphm"];
            std::lock_guard lock(mutex);
            auto found = plates.find(plate);
            if (found != plates.end()) return found->second;
            return FakeHttpReply::json(R"({"resultCode":"000000","data":{"result":{"hphm":")" + plate +
                                       R"(","city":"0571","lists":[]}}})");
        });
        server.route("GET", "/zk-vimbo/wz/params", [this](const FakeHttpRequest& request) {
            const auto prefix = fields(request.query)["prehphm"];
            std::lock_guard lock(mutex);
            auto found = prefixes.find(prefix);
            if (found != prefixes.end()) return found->second;
            return FakeHttpReply::json(R"({"resultCode":"999990","data":"请求的数据为null"})");
        });
    }
    void TearDown() override {
        // Workers still out finish before the home goes.
        runUntil([this] { return idle(); }, 20);
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        window.reset();
        runUntilIdle();
        resetUi();
        FrameworkTest::TearDown();
    }

    // Nothing the screens started is still out (the fake's requests were all
    // answered and their results handled).
    virtual bool idle() { return true; }

    void host(const std::shared_ptr<ui::ViewController>& root) {
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        runUntilIdle();
    }

    void answerPlate(const std::string& plate, std::string json) {
        std::lock_guard lock(mutex);
        plates[plate] = FakeHttpReply::json(std::move(json));
    }
    void answerPlate(const std::string& plate, FakeHttpReply reply) {
        std::lock_guard lock(mutex);
        plates[plate] = std::move(reply);
    }
    void answerPrefix(const std::string& prefix, std::string json) {
        std::lock_guard lock(mutex);
        prefixes[prefix] = FakeHttpReply::json(std::move(json));
    }
    void answerPrefix(const std::string& prefix, FakeHttpReply reply) {
        std::lock_guard lock(mutex);
        prefixes[prefix] = std::move(reply);
    }
    // Rules as the server sends them: frame needed (count), engine needed (count).
    static std::string rules(int classa, int classno, int engine, int engineno) {
        return R"({"resultCode":"000000","data":{"abbr":"浙A","cityName":"杭州","cityCode":"0571","classa":)" +
               std::to_string(classa) + R"(,"classno":)" + std::to_string(classno) + R"(,"engine":)" +
               std::to_string(engine) + R"(,"engineno":)" + std::to_string(engineno) + "}}";
    }
    // A reply with the violations of `plate` (a JSON array text).
    static std::string violations(const std::string& plate, const std::string& lists) {
        return R"({"resultCode":"000000","data":{"result":{"hphm":")" + plate + R"(","city":"0571","lists":)" + lists +
               "}}}";
    }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.path == path;
        return count;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    ui::Driver driver;
    std::mutex mutex;
    std::map<std::string, FakeHttpReply> plates;
    std::map<std::string, FakeHttpReply> prefixes;
};
