#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/common/user_utils.h"
#include "app/shell/hub/my_life_cells.h"
#include "app/shell/kq_main_left_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/yp_user_info.h"
#include "framework/violations/zk_illegal_shared_object.h"
#include "platform/text/utf16.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/shell/shell_fixture.h"
#include "tests/support/fake_wallet_server.h"

// The violation service's work as a test scripts it: the cars, and how the
// answer to a plate comes (at once, from a worker thread, or held until the
// test lets it go). Plates that are not 7 characters get no answer.
struct FakeViolationBackend : ZKIllegalSharedObject::Backend {
    enum class Mode { AtOnce, Worker, Held };

    std::optional<ZKIllegalSharedObject::Cars> cars;
    Mode mode = Mode::AtOnce;
    std::shared_ptr<const ZKIllegalAttrListObject> answer;
    std::vector<std::string> asked;
    std::vector<ZKIllegalSharedObject::Report> held;
    std::vector<std::thread> workers;

    ~FakeViolationBackend() override { joinWorkers(); }
    void joinWorkers() {
        for (auto& t : workers) t.join();
        workers.clear();
    }

    std::optional<ZKIllegalSharedObject::Cars> userCarList() override { return cars; }
    void carIllegalList(const std::string& plate, ZKIllegalSharedObject::Report report) override {
        asked.push_back(plate);
        if (platform::utf16Length(plate) != 7) return;
        switch (mode) {
        case Mode::AtOnce:
            report(answer);
            break;
        case Mode::Worker:
            workers.emplace_back([report, a = answer] { report(a); });
            break;
        case Mode::Held:
            held.push_back(std::move(report));
            break;
        }
    }

    static std::shared_ptr<ZKUserCarAttrObject> car(std::string province, std::string city, std::string plate) {
        auto c = std::make_shared<ZKUserCarAttrObject>();
        c->province = std::move(province);
        c->cityword = std::move(city);
        c->plate = std::move(plate);
        return c;
    }
    static std::shared_ptr<ZKIllegalAttrListObject> violations(std::size_t count, std::int64_t money,
                                                               std::int64_t grade) {
        auto list = std::make_shared<ZKIllegalAttrListObject>();
        list->plate = "浙A12345";
        list->illegallist.resize(count);
        list->totalmoney = money;
        list->totalgrade = grade;
        return list;
    }
};

// The personal hub on the frame's navigation controller, its servers on
// loopback: the city server (ShellTest's), and one fake for the school, the
// second web server and the government-service server. Every opener of the
// hub is installed with a plain screen titled by the screen's class name,
// recording the values it was given.
class HubTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ScreenOpeners::resetShared();
        YPUserInfo::setNull();
        ZKIllegalSharedObject::setBackend({});
        auto& settings = platform::Settings::shared();
        settings.setOverride("schoolServerBase", web.baseUrl() + "/school");
        settings.setOverride("secondWebServerBase", web.baseUrl());
        settings.setOverride("governmentServerBase", web.baseUrl() + "/qnmp");
        // The wallet server answers an empty wallet unless a test says more.
        walletServer.pointSettings();
        walletServer.answer("/user/accountUserInfoProcess",
                            platform::Value::parseJSON(
                                R"({"openAccFlag":"0","type":"0","accBalList":[{"consAcBal":"0.00"}],"userInfos":[]})")
                                .value());
        UserInfo user;
        user.userid = "42";
        user.useraccount = "13800000001";
        user.username = "张三";
        user.phone = "13800000001";
        user.idcard = "33010219900101123X";
        user.token = "tok&en=1";
        UserUtils::setUserInfo(user);
        for (const char* op : {"getmessagenum", "myHotNewsList", "myHotNewsUnreadCommentTotalCount", "myCommunity",
                               "noticeList"})
            cityReplies[op] = FakeHttpReply::json(R"({"result":"1"})");
        for (const char* path : {"/city/city/kqmmessage.cw", "/city/city/hotNews.cw", "/city/city/community.cw"})
            city.route("POST", path, [this](const FakeHttpRequest& request) {
                std::lock_guard lock(mutex);
                const auto at = request.query.find("operate=");
                const std::string op = at == std::string::npos ? "" : request.query.substr(at + 8);
                auto it = cityReplies.find(op);
                return it == cityReplies.end() ? FakeHttpReply::text(404, "") : it->second;
            });
        setChildrenReply(R"({"flag":1,"data":[]})");
        setFundReply(R"({"flag":0,"data":"无"})");
        web.route("POST", "/qnmp/yhdl/yhdl_userMatch", FakeHttpReply::json(R"({"flag":0,"data":"失败"})"));
        installOpeners();
    }
    void TearDown() override {
        if (backend) backend->joinWorkers();
        window->setRootViewController(nullptr);
        navigation.reset();
        page.reset();
        waitForRequestsToEnd();
        ZKIllegalSharedObject::setBackend({});
        YPUserInfo::setNull();
        ScreenOpeners::resetShared();
        ShellTest::TearDown();
    }

    void setCity(const std::string& operation, std::string json) {
        std::lock_guard lock(mutex);
        cityReplies[operation] = FakeHttpReply::json(std::move(json));
    }
    void setCity(const std::string& operation, FakeHttpReply reply) {
        std::lock_guard lock(mutex);
        cityReplies[operation] = std::move(reply);
    }
    void setChildrenReply(std::string json) {
        web.route("POST", "/school/CMS/api.php/home/index/getChildList", FakeHttpReply::json(std::move(json)));
    }
    void setFundReply(std::string json) {
        web.route("POST", "/web/query/gjjBalance", FakeHttpReply::json(std::move(json)));
    }
    void useViolations() {
        backend = std::make_shared<FakeViolationBackend>();
        ZKIllegalSharedObject::setBackend(backend);
    }

    // The page as the frame shows it, after its first refresh has settled.
    void showPage() {
        page = std::make_shared<KQ_MainLeftViewController>();
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        settle();
    }
    // Lets every request and the requests their replies start finish.
    void settle() {
        for (int i = 0; i < 3; ++i) waitForRequestsToEnd();
    }
    // Shows the page again (the refresh before each showing).
    void showAgain() {
        page->viewWillAppear(false);
        settle();
    }

    std::shared_ptr<ui::TableViewCell> cellAt(int section, int row) {
        auto table = page->tabView();
        table->scrollToRow(ui::IndexPath(section, row), ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(ui::IndexPath(section, row));
    }
    template <class Cell>
    std::shared_ptr<Cell> cellAs(int section, int row) {
        return std::dynamic_pointer_cast<Cell>(cellAt(section, row));
    }
    int rows(int section) { return page->tabView()->numberOfRowsInSection(section); }
    void tapRow(int section, int row) {
        auto table = page->tabView();
        ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(section, row)).ok()) << section << "/" << row;
        runUntilIdle();
    }
    // The title of the screen on top of the navigation stack ("" for the hub).
    std::string topName() {
        runUntilIdle();
        advance(1);
        auto top = navigation->topViewController();
        if (!top || top == page) return "";
        return top->title().value_or("?");
    }
    void popToHub() {
        navigation->popToRootViewController(false);
        runUntilIdle();
    }
    std::vector<std::string> cityOperations() {
        std::vector<std::string> ops;
        for (const auto& r : city.requests()) {
            const auto at = r.query.find("operate=");
            ops.push_back(at == std::string::npos ? r.path : r.query.substr(at + 8));
        }
        return ops;
    }

    void installOpeners();

    FakeHttpServer web;
    FakeWalletServer walletServer;
    std::mutex mutex;
    std::map<std::string, FakeHttpReply> cityReplies;
    std::shared_ptr<FakeViolationBackend> backend;
    std::shared_ptr<KQ_MainLeftViewController> page;
    std::shared_ptr<ui::NavigationController> navigation;
    // What the openers were given.
    std::vector<std::string> opened;
    std::optional<bool> showSecond;
    std::shared_ptr<CommunityModel> cmodelGiven;
    std::shared_ptr<const ZKIllegalAttrListObject> detailGiven;
    bool bicycleMapSearchesAtOnce = false;  // what the hub asked of the station map
    std::optional<int> completeFrom;
    std::optional<std::string> completeTitle;
    std::optional<std::vector<ChildDataModel>> childrenGiven;
};
