#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/hall/hall_server.h"

namespace ui {
class ProgressHUD;
class View;
}  // namespace ui

// What came of one hall request, after the common handling.
struct HallOutcome {
    enum class Kind {
        NoReply,      // no connection, or the request timed out
        Refused,      // a reply whose flag is not 1 (also one that is not JSON)
        Unconfirmed,  // a write answered with flag 1 but no "result" "true"
        Succeeded,
    };
    Kind kind = Kind::NoReply;
    int action = 0;
    // The record the request named (a deletion's identifier), as it was sent.
    std::optional<std::string> record;
    HallReply reply;

    bool succeeded() const { return kind == Kind::Succeeded; }
};

// One exchange with the hall server, the same for every operation: the
// activity indicator over the screen's view while the request is open, the
// body from the operation's template, and on the answer the indicator
// hidden and the common messages shown ("网络不太给力哦~~" without a reply,
// the reply's "data" when the flag is not 1, "服务器未对接成功,请重试..." for
// an unconfirmed write); the screen's handler then gets the outcome and goes
// on with its success path. The handler's captures (the screen) live until
// the answer came, so a screen that left meanwhile still hears it.
class HallExchange : public Caller, public std::enable_shared_from_this<HallExchange> {
public:
    static constexpr const char* kNoReplyMessage = "网络不太给力哦~~";
    static constexpr const char* kUnconfirmedMessage = "服务器未对接成功,请重试...";

    struct Options {
        // The view the activity indicator covers and the messages show over;
        // none: no indicator, messages on the frontmost window.
        std::shared_ptr<ui::View> view;
        bool showIndicator = true;
        // Shows none of the common messages (the shell's own entries).
        bool quiet = false;
        // Shows nothing for a refusal (the other messages still show).
        bool quietRefusal = false;
        // What an unconfirmed write shows in place of kUnconfirmedMessage.
        std::optional<std::string> unconfirmedMessage;
        // Kept with the request and handed back in the outcome.
        std::optional<std::string> record;
    };
    using Handler = std::function<void(const HallOutcome&)>;

    // Builds the body (HallBody::fill) and sends it with `action`.
    static void send(const HallOperation& operation, const HallFields& fields, int action, Options options,
                     Handler handler);

    // The common handling of an answer, for a reply that reached a screen
    // another way: which outcome, with its message shown over `view`.
    static HallOutcome read(const HallOperation& operation, const std::optional<std::string>& data, int action,
                            const Options& options);

    void finishLoadData(std::optional<std::string> data, int action) override;

    HallExchange(const HallOperation& operation, Options options, Handler handler);
    ~HallExchange() override;

private:
    const HallOperation& operation_;
    Options options_;
    Handler handler_;
    std::shared_ptr<ui::ProgressHUD> indicator_;
};
