#pragma once

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/zk_pub_shared_service.h"
#include "platform/bundle/settings.h"
#include "platform/crypto/digest.h"
#include "platform/date/date_settings.h"
#include "platform/device/reachability.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/text/percent_escape.h"
#include "platform/value/value.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

// A fresh home on the virtual clock with the framework API server and the
// probe on a fake server of the test's own. Registrations still out are
// joined before the home goes.
class FrameworkTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // The device's zone, as the program applies it at start.
        zone_ = platform::defaultTimeZone();
        platform::setDefaultTimeZone("Asia/Shanghai");
        home_ = std::make_unique<SandboxHome>();
        auto& settings = platform::Settings::shared();
        settings.setOverride("frameworkApiHost", platform::Value("127.0.0.1:" + std::to_string(server.port())));
        settings.setOverride("frameworkProbeAddress", platform::Value(server.url("/probe")));
        server.route("GET", "/probe", FakeHttpReply::text(204, ""));
        guard_ = platform::installLogSink(log);
    }

    void TearDown() override {
        ZKPubSharedService::joinRegistrationThreads();
        platform::NetworkConditions::reset();
        guard_.reset();
        home_.reset();
        platform::setDefaultTimeZone(zone_);
        MainLoopTest::TearDown();
    }

    // The decoded fields of a recorded query.
    static std::map<std::string, std::string> fields(const std::string& query) {
        std::map<std::string, std::string> result;
        size_t start = 0;
        while (start <= query.size()) {
            const size_t end = std::min(query.find('&', start), query.size());
            const std::string pair = query.substr(start, end - start);
            const size_t equals = pair.find('=');
            if (equals != std::string::npos)
                result.emplace(platform::percentDecode(pair.substr(0, equals)), platform::percentDecode(pair.substr(equals + 1)));
            start = end + 1;
        }
        return result;
    }

    // The signature a request of `account` with `password` carries.
    static std::string expectedVerify(const std::string& account, const std::string& time, const std::string& password) {
        return platform::md5Hex("username=" + account + "&randomstring=" + time + "&password=" + platform::md5Hex(password));
    }

    static std::string setting(const char* key) { return platform::Settings::shared().string(key); }

    FakeHttpServer server;
    std::shared_ptr<platform::MemoryLogSink> log = std::make_shared<platform::MemoryLogSink>();

private:
    std::unique_ptr<SandboxHome> home_;
    platform::LogSinkGuard guard_;
    std::string zone_;
};
