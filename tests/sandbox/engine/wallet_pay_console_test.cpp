// The built program against a sandbox with pages in the browser engine, as
// 林晓 pays with the wallet: the pay code (digits, bars and QR in a
// screenshot) switched to the balance, charged at 维萨便利店 and paid with her
// password back on the pay code; a scanned merchant paid by card through the
// gateway's cashier back on the wallet home; the offer whose order waits; a
// code that is no merchant's.
#include <memory>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxWalletPayConsole = SandboxConsoleFixture;

// The codes a screenshot shows.
std::vector<platform::MetadataObject> codesIn(const std::string& path) {
    const auto bytes = platform::readFile(path);
    if (!bytes) return {};
    const auto shot = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    return shot ? platform::readCodes(*shot) : std::vector<platform::MetadataObject>{};
}

TEST_F(SandboxWalletPayConsole, PayCodeChargedAtTheTillAndAScannedMerchantPaidByCard) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");
    consoleStep(program, {"tap 云支付", "wait 2", "screen"}, "(ZodOze_mainVC)");

    // The pay code for her first card, as digits, bars and a QR symbol.
    const std::string shown = consoleStep(program, {"tap 付款码", "wait 2", "screen"}, "维萨银行(6789)");
    const std::string shot = home.file("pay_code.png");
    consoleStep(program, {"shot " + shot}, "wrote " + shot);
    const auto codes = codesIn(shot);
    ASSERT_GE(codes.size(), 2u) << "the bars and the QR symbol";
    std::string code;
    for (const auto& read : codes)
        if (read.type == platform::MetadataObjectType::QRCode) code = read.stringValue;
    ASSERT_EQ(code.size(), 18u);
    EXPECT_TRUE(contains(shown, code)) << shown;
    for (const auto& read : codes) EXPECT_EQ(read.stringValue, code);

    // The balance instead: a new code for "00".
    consoleStep(program, {"tap 更改", "wait 1", "screen"}, "选择优先支付方式");
    consoleStep(program, {"drag p1 0 -64", "wait 1", "tap Done", "wait 2", "screen"},
                "label \"余额支付(1286.50)\"");

    // The till charges it; the pushed request asks her password.
    consoleStep(program, {"charge 30.00 25.80"}, "charged: order");
    const std::string request = consoleStep(program, {"wait 2", "screen"}, "(ZodOze_payValidateVC)");
    for (const char* part : {"维萨便利店", "25.80", "订单金额", "30.00", "优惠金额", "4.20"})
        EXPECT_TRUE(contains(request, part)) << part << "\n---\n" << request;
    consoleStep(program, {"type f1 135790", "tap 立即支付", "wait 2", "screen"}, "支付成功");
    consoleStep(program, {"tap b2", "wait 1", "screen"}, "(ZodOze_QRCodeVC)");
    consoleStep(program, {"back", "wait 1", "back", "wait 1", "tap 我的生活", "wait 2", "tap 我的钱包", "wait 1", "screen"},
                "1260.70元");

    // A scanned merchant: 北门咖啡, 12.34 by card through the cashier.
    consoleStep(program, {"tap 主页", "wait 1", "tap 云支付", "wait 2", "tap 扫一扫", "wait 1", "scan M001,S001,C01,1",
                          "wait 2", "screen"},
                "北门咖啡");
    consoleStep(program, {"type f1 12.34", "tap 付款", "wait 2", "screen"}, "(CashierDskControl)");
    consoleStep(program, {"web tap 银行卡", "wait 1", "web tap 维萨银行 尾号6789", "wait 1", "web type 短信验证码 123456",
                          "web tap 支付", "wait 3", "screen"},
                "(ZodOze_CompleteVC)");
    consoleStep(program, {"tap b2", "wait 1", "screen"}, "(ZodOze_mainVC)");

    // The offer waits on her unpaid order; a code that is no merchant's.
    consoleStep(program, {"tap 扫一扫", "wait 1", "scan M001,S001,C01,0,9.90,B", "wait 2", "screen"},
                "该活动已经创建订单，请在账单付款中完成支付");
    consoleStep(program, {"alert OK", "back", "wait 1", "tap 扫一扫", "wait 1", "scan a,b,c", "wait 1", "screen"},
                "无法识别二维码");
    program.send("quit");
    EXPECT_EQ(program.finish(30), 0);
}

}  // namespace
