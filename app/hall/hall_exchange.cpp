/*
 * Carries one hall request from sending to its outcome. send creates the exchange, shows the
 * indicator and passes the exchange to HallServer as the caller. finishLoadData takes the answer,
 * lets read classify it and show any message, then runs the handler.
 */
#include "app/hall/hall_exchange.h"

#include <utility>

#include "app/hall/hall_operations.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/toast.h"
#include "platform/ui/view.h"

// The operation is kept by reference and read again when the answer comes, so it must outlive the
// exchange; a temporary would dangle.
HallExchange::HallExchange(const HallOperation& operation, Options options, Handler handler)
    : operation_(operation), options_(std::move(options)), handler_(std::move(handler)) {}

HallExchange::~HallExchange() = default;

void HallExchange::send(const HallOperation& operation, const HallFields& fields, int action, Options options,
                        Handler handler) {
    auto exchange = std::make_shared<HallExchange>(operation, std::move(options), std::move(handler));
    if (exchange->options_.showIndicator && exchange->options_.view)
        exchange->indicator_ = ui::ProgressHUD::showHUDAddedTo(exchange->options_.view, true);
    // DataAccess logs the body; its redactor leaves the token out.
    HallServer::send(operation.name, HallBody::fill(operation, fields), exchange, action);
}

HallOutcome HallExchange::read(const HallOperation& operation, const std::optional<std::string>& data, int action,
                               const Options& options) {
    HallOutcome outcome;
    outcome.action = action;
    outcome.record = options.record;
    std::string message;
    if (!data) {
        outcome.kind = HallOutcome::Kind::NoReply;
        message = kNoReplyMessage;
    } else {
        outcome.reply = HallReply::parse(*data);
        // The flag is tested before the confirmation, so Unconfirmed always means flag 1 on an
        // operation that changes data.
        if (!outcome.reply.succeeded()) {
            // A page that is not JSON has no text to show.
            outcome.kind = HallOutcome::Kind::Refused;
            if (!options.quietRefusal) message = outcome.reply.dataText();
        } else if (operation.changesData && !outcome.reply.confirmed()) {
            outcome.kind = HallOutcome::Kind::Unconfirmed;
            message = options.unconfirmedMessage.value_or(kUnconfirmedMessage);
        } else {
            outcome.kind = HallOutcome::Kind::Succeeded;
        }
    }
    if (!options.quiet && !message.empty()) ui::Toast::show(message, options.view);
    return outcome;
}

void HallExchange::finishLoadData(std::optional<std::string> data, int action) {
    if (indicator_) std::exchange(indicator_, nullptr)->hideAnimated(true);
    const HallOutcome outcome = read(operation_, data, action, options_);
    // Released once answered: the handler's screen is held only until now.
    Handler handler = std::exchange(handler_, nullptr);
    // Must follow read, which shows its message over this view.
    options_.view.reset();
    // The handler runs from a local, with handler_ already empty, so a repeated answer would not
    // call it again.
    if (handler) handler(outcome);
}
