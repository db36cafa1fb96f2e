#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/zk_pub_shared_service.h"
#include "platform/bundle/settings.h"
#include "platform/location/location_service.h"
#include "platform/mapsearch/search_api.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

// A fresh home on the virtual clock with an in-process sandbox whose map
// service plans the routes, the framework's map key given, a silent speech
// engine whose texts are recorded as they sound, and a key window showing
// a navigation controller.
class RoadsTest : public uitest::ControllersTest {
protected:
    static constexpr platform::Coordinate kFrom{30.2741, 120.1551};  // 阳光花园
    static constexpr platform::Coordinate kTo{30.2890, 120.1320};    // 翠苑一区

    // One sandbox for the suite: starting one is the slow part.
    static void SetUpTestSuite() { server_ = new SandboxServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ControllersTest::SetUp();
        ASSERT_TRUE(server_->started());
        server_->pointSettingsHere();
        const std::string key = platform::Settings::shared().string("frameworkMapKey");
        platform::mapsearch::SearchServices::reset();
        platform::mapsearch::SearchServices::setApiKey(key);
        ZKPubSharedService::setZKMapViewkey(key);
        using namespace platform::speech;
        SpeechUtility::reset();
        SpeechUtility::createUtility("appid=5a1b2c3d,timeout=20000");
        synthesizer->setEngine(makeSilentEngine());
        SpeechSynthesizer::setSpokenObserver([this](const std::string& text) { spoken.push_back(text); });
        platform::LocationDevice::reset();
        platform::LocationDevice::setAuthorization(platform::LocationAuthorization::AuthorizedWhenInUse);
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        synthesizer->stopSpeaking();
        runUntilIdle();
        window->setRootViewController(nullptr);
        window.reset();
        navigation.reset();
        platform::speech::SpeechSynthesizer::setSpokenObserver(nullptr);
        synthesizer->setEngine(nullptr);
        platform::speech::SpeechUtility::reset();
        platform::LocationDevice::reset();
        platform::mapsearch::SearchServices::reset();
        ControllersTest::TearDown();
    }

    // Waits in real time for the map service's answers.
    bool waitFor(const std::function<bool()>& condition) { return runUntil(condition, 10.0); }
    bool said(const std::string& text) const { return std::find(spoken.begin(), spoken.end(), text) != spoken.end(); }

    SandboxHome home;
    static inline SandboxServer* server_ = nullptr;
    std::shared_ptr<platform::speech::SpeechSynthesizer> synthesizer =
        platform::speech::SpeechSynthesizer::sharedInstance();
    std::vector<std::string> spoken;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};
