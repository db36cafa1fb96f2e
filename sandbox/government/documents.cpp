// The government-service hall's document library ("ywcx" means): pictures
// of a resident's documents, listed by "ywcx_meansList", added by the
// multipart "ywcx_means_upload" and deleted by "ywcx_meansDel". Each picture
// is a stored file served below "/means/" of the hall; a resident sees and
// deletes only their own.
#include <string>

#include "platform/image/bitmap.h"
#include "platform/image/png_codec.h"
#include "platform/text/uuid.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/government/hall_requests.h"

namespace sandbox::government {

namespace {

// Keeps each document in two places: the file store holds the picture's bytes, and a
// hall_documents row ties the stored file name to a guid, an owner and a display name. Uploads and
// seeded samples both pass through addDocument, which stores the file before writing the row.
// Deletion goes the other way, row first and file second. A picture is therefore served just while
// a row names it. The residents table must exist, since each row refers to its owner.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hall_documents (
    guid TEXT PRIMARY KEY,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    name TEXT NOT NULL,
    created_at TEXT NOT NULL
);
)";

constexpr std::string_view kFileKind = "hall-document";
// Where the pictures are served, below the hall's prefix.
constexpr std::string_view kPictureFolder = "/means/";

platform::Value failure(std::string_view message) { return failureReply(ServerId::Government, message); }

// Reports the outcome of an operation, with flag "1" even when done is false; a refused request
// goes through failure instead. The optional key adds one more field, so an upload answers with
// result "true" and its new guid under "zlid".
platform::Value result(bool done, std::string_view key = {}, std::string_view value = {}) {
    platform::Value data = platform::Value::object({{"result", done ? "true" : "false"}});
    if (!key.empty()) data.set(std::string(key), std::string(value));
    return platform::Value::object({{"flag", "1"}, {"data", data}});
}

// A card of the given colour with a white band, as a document's picture.
std::optional<std::string> drawDocument(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto bitmap = platform::Bitmap::create(160, 100);
    if (!bitmap) return std::nullopt;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            // The band spans x 12 to 147 and y 20 to 33, which is 136 by 14 pixels near the top of
            // the 160 by 100 card.
            const bool band = y >= 20 && y < 34 && x >= 12 && x < 148;
            std::uint8_t* p = bitmap->pixel(x, y);
            // Four bytes per pixel; the last is set to 255 everywhere so the card is opaque.
            p[0] = band ? 255 : r, p[1] = band ? 255 : g, p[2] = band ? 255 : b, p[3] = 255;
        }
    auto png = platform::encodePNG(*bitmap);
    if (!png) return std::nullopt;
    return std::string(png->begin(), png->end());
}

// The stored file's name from the path FileStore answers ("/upload/<name>").
std::string fileName(const std::string& storedPath) { return storedPath.substr(FileStore::kFolder.size()); }

bool addDocument(Context& context, const Resident& resident, std::string_view bytes, std::string_view contentType,
                 const std::string& name, const std::string& guid) {
    // Runs before the insert so that a failed store leaves no row pointing at a file that was
    // never written.
    auto stored = context.files.store(bytes, "png", contentType, kFileKind, resident.id);
    if (!stored) return false;
    // Keeps the bare file name without the store's folder, because meansList puts its own base in
    // front of it and picture looks it up by that name.
    context.db.run("INSERT INTO hall_documents (guid, resident_id, file_name, name, created_at) VALUES (?, ?, ?, ?, ?)",
                   {guid, resident.id, fileName(*stored), name, nowText(context)});
    return true;
}

Reply meansList(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const std::string base = request.origin + std::string(serverBase(ServerId::Government).prefix) +
                             std::string(kPictureFolder);
    platform::Value list = platform::Value::array();
    // Oldest first. Documents added at the same recorded time, as the two seeded ones may be, are
    // ordered by rowid.
    for (const auto& row : context.db.query(
             "SELECT guid, file_name, name FROM hall_documents WHERE resident_id = ? ORDER BY created_at, rowid",
             {resident->id}))
        list.push(platform::Value::object({{"F_GUID", row[0].value_or("")},
                                           {"ZJURL", base + row[1].value_or("")},
                                           {"ZJHPWMC", row[2].value_or("")}}));
    return Reply::json(platform::Value::object({{"flag", "1"}, {"data", list}}));
}

Reply meansUpload(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const UploadedPart* part = request.part("file");
    // An empty part is treated like a missing one.
    if (!part || part->content.empty()) return Reply::json(failure("没有上传的图片"));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(part->content.data());
    // The decoded image is thrown away; decoding serves as the test that the bytes really are a
    // PNG. That is what justifies the fixed type "image/png" below, whatever the client declared.
    // The uploaded bytes are stored unchanged.
    if (!platform::decodePNG(std::span(bytes, part->content.size())))
        return Reply::json(failure("图片格式不正确"));
    // Made here and not inside addDocument because the answer has to return it to the client.
    const std::string guid = platform::uuidString();
    if (!addDocument(context, *resident, part->content, "image/png", request.text("name"), guid))
        return Reply::json(result(false));
    return Reply::json(result(true, "zlid", guid));
}

Reply meansDelete(const Request& request, Context& context) {
    Reply refusal;
    auto resident = signedIn(request, context, refusal);
    if (!resident) return refusal;
    const std::string guid = request.text("guid");
    // Checks ownership and fetches the file name in one step. The name has to be read now, since
    // the row that holds it is deleted next.
    auto rows = context.db.query("SELECT file_name FROM hall_documents WHERE guid = ? AND resident_id = ?",
                                 {guid, resident->id});
    if (rows.empty()) return Reply::json(failure("资料不存在"));
    // The row goes before the file: from then on picture answers 404, even if removing the file
    // does not succeed.
    context.db.run("DELETE FROM hall_documents WHERE guid = ? AND resident_id = ?", {guid, resident->id});
    context.files.remove(rows[0][0].value_or(""));
    return Reply::json(result(true));
}

Reply picture(const Request& request, Context& context) {
    // The name is whatever follows the folder in the path. substr throws on a path shorter than
    // the folder, so this handler belongs only on a route below kPictureFolder.
    const std::string name = request.path.substr(kPictureFolder.size());
    // Only the files listed as documents.
    if (!context.db.scalar("SELECT 1 FROM hall_documents WHERE file_name = ?", {name}))
        return Reply::text(404, "not found");
    auto file = context.files.read(name);
    // Covers a row whose file is no longer in the store.
    if (!file) return Reply::text(404, "not found");
    return Reply::file(std::move(file->bytes), std::move(file->contentType));
}

void seed(Context& context) {
    // The second sample resident, who has applicant data, keeps two.
    auto resident = residentByAccount(context.db, "10002");
    if (!resident) return;
    struct Sample {
        const char* guid;
        const char* name;
        std::uint8_t r, g, b;
    };
    // The guids are fixed, so they are the same in each fresh database, and a second run over the
    // same table would collide with the primary key. A sample whose picture cannot be drawn is
    // skipped.
    for (const Sample& s : {Sample{"ZL-10002-1", "居民身份证", 70, 140, 210}, Sample{"ZL-10002-2", "户口簿", 190, 60, 60}})
        if (auto png = drawDocument(s.r, s.g, s.b)) addDocument(context, *resident, *png, "image/png", s.name, s.guid);
}

}  // namespace

void installDocuments(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seed);
    auto& routes = installer.routes(ServerId::Government);
    routes.post("/ywcx/ywcx_meansList", meansList);
    routes.post("/ywcx/ywcx_means_upload", meansUpload);
    routes.post("/ywcx/ywcx_meansDel", meansDelete);
    routes.getBelow(kPictureFolder, picture);
}

}  // namespace sandbox::government
