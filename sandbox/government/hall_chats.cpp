// The regions' hall service accounts as the operator runs them: one
// messaging account per row of the deployment's hall table (the
// application's "hallAccounts" setting), each with a short history waiting
// for every resident at the first login and an answer to every question a
// resident types; and the hall's evaluation page on the web server (the
// second web server serves its own copy beside the department pages).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/runtime/clock.h"
#include "platform/store/atomic_file.h"
#include "platform/text/uuid.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/messaging_responder.h"
#include "sandbox/core/messaging_sync.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/evaluation_page.h"

namespace sandbox::government {

namespace {

namespace im = platform::im;

constexpr const char* kHallPassword = "hall-desk-in-the-sandbox";

struct HallDesk {
    std::string account;
    std::string name;  // the region's name
};

// The deployment's table of hall accounts, as the application ships it.
std::vector<HallDesk> hallDesks(const Context& context) {
    std::vector<HallDesk> desks;
    auto text = platform::readFile(context.resourceDir + "/settings.json");
    auto root = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (!root) return desks;
    for (const auto& row : (*root)["hallAccounts"].items()) {
        HallDesk desk{row["account"].stringValue(), row["name"].stringValue()};
        if (!desk.account.empty() && !desk.name.empty()) desks.push_back(std::move(desk));
    }
    return desks;
}

// What a hall desk answers: the matters a resident asks most about by their
// word, else a receipt of the question.
std::string answerFor(const std::string& region, const std::string& question) {
    struct Topic {
        const char* word;
        const char* answer;
    };
    static constexpr Topic kTopics[] = {
        {"低保", "最低生活保障可在「网上办事」中在线申报，需准备身份证、户口本和收入证明。"},
        {"身份证", "居民身份证请到户籍所在地派出所办理，工作日 9:00-17:00。"},
        {"社保", "社保参保和缴费可到区人社局窗口办理，也可在「政务查询」中查看部门电话。"},
        {"进度", "办理进度请点击「办事追踪」查看。"},
    };
    for (const auto& topic : kTopics)
        if (question.find(topic.word) != std::string::npos) return region + "政务厅：" + topic.answer;
    return region + "政务厅：您好，您的问题「" + question + "」已收到，工作人员将在工作日内答复。如需加急，请拨打12345政务服务热线。";
}

void seedHallHistory(Context& context) {
    if (!context.hub) return;
    const double now = platform::now();
    const auto residents = context.db.query("SELECT account FROM residents ORDER BY account");
    for (const auto& desk : hallDesks(context)) {
        if (!context.ensureMessagingAccount(desk.account, kHallPassword)) continue;
        MessagingSessions sessions(*context.hub);
        if (!sessions.signIn(desk.account, kHallPassword)) continue;
        const std::string lines[] = {
            "欢迎来到" + desk.name + "政务厅！您可以在这里咨询政务问题，工作人员在线答复。",
            "本周六上午 9:00-12:00 政务服务中心照常办公，可办理户籍、社保和民政业务。",
        };
        for (const auto& row : residents) {
            const std::string resident = row[0].value_or("");
            double when = now - 86400;
            for (const auto& line : lines) {
                auto message = im::Message::create(resident, {im::MessageBody::text(line)});
                message->setMessageId(platform::uuidString());
                message->setFrom(desk.account);
                message->setTimestamp(static_cast<long long>(when * 1000));
                sessions.as(desk.account, "send",
                            platform::Value::object({{"message", message->toValue(false)},
                                                     {"files", platform::Value::object()}}));
                when += 600;
            }
        }
    }
}

std::shared_ptr<void> startHallDesks(Context& context) {
    std::vector<MessagingResponder::Account> accounts;
    std::map<std::string, std::string> regions;
    for (const auto& desk : hallDesks(context)) {
        if (!context.ensureMessagingAccount(desk.account, kHallPassword)) continue;
        accounts.push_back({desk.account, kHallPassword});
        regions[desk.account] = desk.name;
    }
    return MessagingResponder::start(
        context.hub, accounts,
        [regions](const std::string& account, const std::string&, const std::string& text) -> std::optional<std::string> {
            auto region = regions.find(account);
            if (region == regions.end()) return std::nullopt;
            return answerFor(region->second, text);
        });
}

}  // namespace

void installHallChats(Installer& installer) {
    installer.messagingSeed("hallChats", seedHallHistory);
    installer.agent(startHallDesks);
    installer.routes(ServerId::Web).getBelow("/web/gov/", [](const Request& request, Context&) {
        if (request.path != "/web/gov/evaluate.html") return Reply::text(404, "not found");
        return evaluationPage(request);
    });
    installer.routes(ServerId::Web).post("/web/gov/evaluate.html",
                                         [](const Request& request, Context&) { return evaluationAnswer(request); });
}

}  // namespace sandbox::government
