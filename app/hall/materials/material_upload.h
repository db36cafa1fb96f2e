#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/hall/materials/uploader.h"
#include "platform/ui/image.h"

class HallFields;
struct HallOperation;

// What came of one picture upload to the hall ("wssb_materials_upload",
// "ywcx_means_upload"): the one reader of their reply shape {"flag",
// "data": {"result", <identifier key>}}.
struct MaterialUploadOutcome {
    enum class Kind {
        NoReply,      // nothing came back (no connection, time-out, a status outside 2xx, refused before sending)
        Refused,      // another flag, or a body that is not JSON
        Unconfirmed,  // flag 1 without "result" "true"
        Stored,
    };
    static constexpr const char* kNoReplyMessage = "上传失败，请重试";

    Kind kind = Kind::NoReply;
    // The stored picture's identifier ("uploadclid", "zlid"); "" unless stored.
    std::string identifier;
    // The toast the caller shows: "" when stored.
    std::string message;

    bool stored() const { return kind == Kind::Stored; }
};

namespace MaterialUpload {

// The reply body read under the operation's identifier key.
MaterialUploadOutcome read(const std::optional<std::string>& body, std::string_view identifierKey);

// The text fields of an upload in the operation's order: each from
// `fields`, else "userToken" and "pos" from the session.
Uploader::Fields fields(const HallOperation& operation, const HallFields& fields);

// Uploads the picture as the part "file" on the global queue and hands the
// outcome to `completion` on the main loop. The caller's record is what the
// completion captures (by identity), never a row index.
void start(const HallOperation& operation, const HallFields& fields, ui::ImagePtr image,
           std::string_view identifierKey, std::function<void(const MaterialUploadOutcome&)> completion);

}  // namespace MaterialUpload
