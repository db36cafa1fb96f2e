/*
 * Uploads one picture with its form fields and reports the result as a MaterialUploadOutcome.
 * start gathers the fields and the address on the calling thread, uploads on the global queue and
 * posts the reply to the main run loop, where read interprets it and the completion is called.
 */
#include "app/hall/materials/material_upload.h"

#include <utility>

#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_records.h"
#include "app/hall/hall_server.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/runtime/run_loop.h"

namespace MaterialUpload {

// A missing body leaves `kind` at its default and sets only the message. A reply must have
// succeeded before its confirmation is looked at, and the identifier is filled in only for Stored.
MaterialUploadOutcome read(const std::optional<std::string>& body, std::string_view identifierKey) {
    MaterialUploadOutcome outcome;
    if (!body) {
        outcome.message = MaterialUploadOutcome::kNoReplyMessage;
        return outcome;
    }
    const HallReply reply = HallReply::parse(*body);
    if (!reply.succeeded()) {
        outcome.kind = MaterialUploadOutcome::Kind::Refused;
        outcome.message = reply.dataText();
    } else if (!reply.confirmed()) {
        outcome.kind = MaterialUploadOutcome::Kind::Unconfirmed;
        outcome.message = HallExchange::kUnconfirmedMessage;
    } else {
        outcome.kind = MaterialUploadOutcome::Kind::Stored;
        outcome.identifier = HallRecords::text(reply.data(), identifierKey);
    }
    return outcome;
}

Uploader::Fields fields(const HallOperation& operation, const HallFields& given) {
    const HallSession session = HallSession::current();
    Uploader::Fields out;
    // The operation decides names and order. A given value wins, even over the session's; a field
    // with no source is sent empty, and given names the operation lacks are left out.
    for (std::string_view name : operation.fieldNames()) {
        std::string value;
        if (const std::string* v = given.find(name))
            value = *v;
        else if (name == "userToken")
            value = session.token;
        else if (name == "pos")
            value = session.pos;
        out.emplace_back(std::string(name), std::move(value));
    }
    return out;
}

void start(const HallOperation& operation, const HallFields& given, ui::ImagePtr image,
           std::string_view identifierKey, std::function<void(const MaterialUploadOutcome&)> completion) {
    // Read on the main thread: the session lives in the user defaults.
    Uploader::Fields parts = fields(operation, given);
    std::string address = HallServer::address(operation.name);
    // Everything is moved or copied into the task, since it outlives this call; the key becomes a
    // string because the view's characters may be gone by then.
    platform::DispatchQueue::global()->async(
        [parts = std::move(parts), address = std::move(address), image = std::move(image),
         key = std::string(identifierKey), completion = std::move(completion)]() mutable {
            std::optional<std::string> body = Uploader::upload("file", image, parts, address);
            platform::RunLoop::main().post(
                [body = std::move(body), key = std::move(key), completion = std::move(completion)] {
                    // An empty completion is allowed: the upload still runs and its reply goes
                    // unread.
                    if (completion) completion(read(body, key));
                });
        });
}

}  // namespace MaterialUpload
