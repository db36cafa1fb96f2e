/*
 * Keeps at most one handed-over payment in a process-wide slot until answerWaiting() resolves it.
 * AlipaySDK::payOrder() and WXApi::sendReq() fill the slot, and filling it again drops the earlier
 * payment without calling its completion. An answer first empties the slot, then goes to the
 * operator, whose reply decides whether a success stands, and last reaches the application through
 * the completion, if there is one, and an opened address. The state has no lock, so calls must
 * stay on one thread.
 */
#include "platform/payapps/pay_apps.h"

#include <utility>

#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"

namespace platform::payapps {

namespace {

// The one payment waiting for its answer.
struct Waiting {
    std::string app;           // "alipay", "wechat"
    std::string orderNo;       // the order the operator settles
    std::string orderString;   // Alipay's order text
    std::string returnScheme;  // the application's scheme
    AlipaySDK::Completion completion;
};

struct State {
    // Empty when no payment waits; waitingApp() and answerWaiting() go by this alone.
    std::optional<Waiting> waiting;
    // Serves both as proof of registration for sendReq() and as the scheme of the WeChat return
    // address.
    std::string wechatAppId;
};

// Built on first use, so it does not depend on the order in which other static objects are
// initialised.
State& state() {
    static State kept;
    return kept;
}

// These words are both what the console accepts, through answerNamed(), and what the operator
// receives, so changing one changes both.
const char* answerName(Answer answer) {
    switch (answer) {
    case Answer::Success: return "success";
    case Answer::Cancel: return "cancel";
    case Answer::Fail: return "fail";
    case Answer::Processing: return "processing";
    }
    return "fail";
}

// Tells the operator; true when it settled the order (a success only).
bool tellOperator(const Waiting& waiting, Answer answer) {
    const std::string base = Settings::shared().string("payAppOperatorBase");
    // Without an operator nothing can settle the order, so answerWaiting() turns a success into a
    // failure.
    if (base.empty()) {
        logWarning("payment app: no operator address (payAppOperatorBase)");
        return false;
    }
    const Value body = Value::object({{"app", waiting.app}, {"orderNo", waiting.orderNo}, {"answer", answerName(answer)}});
    auto request = HttpRequest::postRaw(base + "/answer", body.toJSON(),
                                        {{"Content-Type", "application/json; charset=utf-8"}});
    request.timeoutSeconds = 15;
    // Blocks until the operator replies or the request fails, because the application may only be
    // told once the outcome is known.
    const HttpResult result = HttpClient::sendSync(std::move(request));
    if (!result.response) {
        logWarning("payment app: the operator did not answer");
        return false;
    }
    const auto reply = Value::parseJSON(result.response->body);
    // A body that is not JSON gives an empty outcome, which is logged as unreadable and counts as
    // not settled.
    const std::string outcome = reply ? (*reply)["result"].stringValue() : std::string();
    logInfo("payment app: " + waiting.app + " " + answerName(answer) + ", operator: " +
            (outcome.empty() ? std::string("(unreadable)") : outcome));
    return outcome == "settled";
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Matches the whole name exactly: "cancel" gives Answer::Cancel, while "Cancel" or "canc" gives
// nullopt.
std::optional<Answer> answerNamed(std::string_view name) {
    for (Answer answer : {Answer::Success, Answer::Cancel, Answer::Fail, Answer::Processing})
        if (name == answerName(answer)) return answer;
    return std::nullopt;
}

// --- Alipay ---

AlipaySDK& AlipaySDK::defaultService() {
    static AlipaySDK service;
    return service;
}

void AlipaySDK::payOrder(const std::string& orderString, const std::string& fromScheme, Completion completion) {
    // The operator knows the order by its out_trade_no. An order text without one still waits,
    // with an empty order number.
    state().waiting = Waiting{"alipay", orderValue(orderString, "out_trade_no").value_or(""), orderString,
                              fromScheme, std::move(completion)};
    logInfo("payment app: Alipay waits for its answer (pay-app success|cancel|fail|processing)");
}

// Only passes on what the address says; it neither looks at the waiting payment nor clears it.
void AlipaySDK::processOrderWithPaymentResult(const std::string& url, const Completion& completion) {
    auto result = resultOfReturnAddress(url);
    if (!result) {
        logWarning("payment app: an Alipay return address without a result");
        return;
    }
    if (completion) completion(*result);
}

// --- WeChat ---

bool WXApi::registerApp(const std::string& appId, const std::string& /*description*/) {
    // An empty id is stored too: it replaces an earlier registration, and sendReq() then refuses
    // requests.
    state().wechatAppId = appId;
    return !appId.empty();
}

std::string WXApi::registeredAppId() { return state().wechatAppId; }

bool WXApi::isWXAppInstalled() { return true; }

bool WXApi::sendReq(const PayReq& request) {
    if (state().wechatAppId.empty()) {
        logWarning("payment app: a WeChat pay request before any registration");
        return false;
    }
    // The prepay id stands as the order number. There is no completion, so the returned address is
    // the only way the application hears the answer.
    state().waiting = Waiting{"wechat", request.prepayId, {}, state().wechatAppId, {}};
    logInfo("payment app: WeChat waits for its answer (pay-app success|cancel|fail|processing)");
    return true;
}

// --- Answering ---

std::optional<std::string> waitingApp() {
    if (!state().waiting) return std::nullopt;
    return state().waiting->app;
}

// Returns true once the application was told, whatever the outcome; a success turned into a
// failure still returns true.
bool answerWaiting(Answer answer, std::string* why) {
    if (!state().waiting) {
        if (why) *why = "no payment app is waiting";
        return false;
    }
    // The slot is emptied before anything is called, so a completion that starts a new payment
    // fills a free slot and that payment is kept. The explicit reset is needed because moving out
    // of an optional leaves it engaged.
    Waiting waiting = std::move(*state().waiting);
    state().waiting.reset();
    const bool settled = tellOperator(waiting, answer);
    // What the app reports: a success the operator did not settle failed.
    const Answer told = answer == Answer::Success && !settled ? Answer::Fail : answer;
    auto& app = ui::Application::shared();
    if (waiting.app == "alipay") {
        // The status follows what is told, not what was asked: a success the operator refused
        // gives "4000", while a cancel gives "6001" whatever the operator replied.
        const char* status = told == Answer::Success      ? "9000"
                             : told == Answer::Cancel     ? "6001"
                             : told == Answer::Processing ? "8000"
                                                          : "4000";
        std::string result = waiting.orderString;
        // The order text comes back unchanged except on success, when &success="true" is appended
        // in the same key="value" form.
        if (told == Answer::Success) result += "&success=" + quoted("true");
        const Value dictionary = Value::object({{"resultStatus", status}, {"result", result}, {"memo", ""}});
        // The completion runs before the address is opened, and both carry the same dictionary.
        if (waiting.completion) waiting.completion(dictionary);
        app.deliverOpenURL(AlipaySDK::returnAddress(waiting.returnScheme, dictionary), AlipaySDK::kSource);
    } else {
        // WeChat's codes: 0 paid, -2 cancelled, -1 anything else (also a
        // payment still being processed: not paid as far as the app knows).
        const char* code = told == Answer::Success ? "0" : told == Answer::Cancel ? "-2" : "-1";
        app.deliverOpenURL(waiting.returnScheme + "://pay/?returnKey=&ret=" + code, WXApi::kSource);
    }
    return true;
}

void reset() {
    state().waiting.reset();
    state().wechatAppId.clear();
}

}  // namespace platform::payapps
