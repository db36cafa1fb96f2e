#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/wallet/fees/kq_pay_list_view_controller.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/app/notices/community_fixture.h"

// The fee screens against the fake city server, scripted per operation of
// "communityPayment.cw" (unscripted ones answer result "1"), for a
// signed-in user with a token, the log recorded.
class FeeTest : public CommunityTest {
protected:
    static constexpr const char* kToken = "fee-token-5f1d";

    void SetUp() override {
        CommunityTest::SetUp();
        answerScripted("/city/city/communityPayment.cw");
        UserInfo user;
        user.userid = kUserId;
        user.useraccount = "10001";
        user.token = kToken;
        UserUtils::setUserInfo(user);
        logGuard = platform::installLogSink(log);
    }
    void TearDown() override {
        RuvoPayment::reset();
        logGuard.reset();
        CommunityTest::TearDown();
    }

    static std::shared_ptr<CommunityModel> house() {
        auto m = std::make_shared<CommunityModel>();
        m->community_id = "5";
        m->community_house_id = "H5-3-1-301";
        return m;
    }
    std::shared_ptr<KQ_PayListViewController> openFees() {
        auto page = std::make_shared<KQ_PayListViewController>();
        page->setCmodel(house());
        show(page);
        return page;
    }

    // A fee record's JSON with the given order id and title.
    static std::string fee(const std::string& order, const std::string& title = "2026年11月",
                           const std::string& amount = "286.00") {
        return R"({"model.payment_order_id":")" + order + R"(","model.payment_title":")" + title +
               R"(","model.payment_type_name":"物业管理费","model.payment_tx_amt":")" + amount +
               R"(","model.payment_house_id":"H5-3-1-301","model.payment_type":"01","model.payment_cycle":"月度",)"
               R"("model.payment_date":"2026-12-01","model.payment_sub_biz_no":"SUB5","model.payment_cashier_id":"C01",)"
               R"("model.payment_create_time":"2026-12-01 08:00:00"})";
    }
    // A page of `count` fees named prefix-1… with "totalPage" (none when empty).
    static std::string page(const std::string& prefix, int from, int count, const std::string& totalPage) {
        std::string items;
        for (int i = 0; i < count; ++i) items += (i ? "," : "") + fee(prefix + "-" + std::to_string(from + i));
        return R"({"result":"0")" + (totalPage.empty() ? std::string() : R"(,"totalPage":")" + totalPage + "\"") +
               R"(,"item":[)" + items + "]}";
    }

    std::shared_ptr<platform::MemoryLogSink> log = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard logGuard;
};
