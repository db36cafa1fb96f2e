#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/ui/image_cache.h"
#include "tests/app/common/app_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

// A fresh home and window, and a picture server standing for the city
// server (its base ends in "/city" as the setting does) that serves a real
// PNG below "/city/pic/".
class ListsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        platform::Settings::shared().setOverride("cityServerBase", city.baseUrl() + "/city");
        ui::ImageCache::shared().clearMemory();
    }
    void TearDown() override {
        waitForRequestsToEnd();
        AppFixture::TearDown();
    }

    static std::string pngBytes() {
        std::ifstream in(platform::Bundle::main().resourcePath() + "/newFriends@2x.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void servePicture(const std::string& path) {
        city.route("GET", "/city" + path, FakeHttpReply::text(200, pngBytes(), "image/png"));
    }
    std::string address(const std::string& path) const { return city.baseUrl() + "/city" + path; }

    SandboxHome home;
    FakeHttpServer city;
};
