// The upload servlets of the city base and the download of stored files.
#include <algorithm>

#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"

namespace sandbox::city {

namespace {

// Takes what follows the last dot and lowercases ASCII letters only, whatever the locale:
// "a.tar.GZ" gives "gz". A name without a dot, or ending in one, gives an empty string.
std::string extensionOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(fileName.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension;
}

// The one form part "file"; the reply's "path" is relative to the base.
Reply upload(const Request& request, Context& context) {
    const UploadedPart* part = request.part("file");
    if (!part) return Reply::json(failure("没有上传的文件"));
    if (part->content.empty()) return Reply::json(failure("上传的文件是空的"));
    const std::string type = part->contentType.empty() ? "application/octet-stream" : part->contentType;
    // The sent file name contributes nothing but its extension; the store picks the name itself
    // and returns the path for the reply.
    auto path = context.files.store(part->content, extensionOf(part->fileName), type);
    if (!path) return Reply::json(failure("文件保存失败"));
    platform::Value reply = success();
    reply.set("path", *path);
    return Reply::json(reply);
}

Reply download(const Request& request, Context& context) {
    // Cuts the 8 characters of "/upload/", so "/upload/ab.png" looks up "ab.png". substr throws on
    // a shorter path, so this handler relies on its route matching that prefix.
    auto file = context.files.read(std::string_view(request.path).substr(FileStore::kFolder.size()));
    if (!file) return Reply::text(404, "not found");
    return Reply::file(std::move(file->bytes), std::move(file->contentType));
}

}  // namespace

void installUploads(Installer& installer) {
    installer.city().post("/upload.do", upload);
    // Both upload addresses share one handler, so their checks and replies stay the same.
    installer.city().post("/hotNewsUpload.do", upload);
    installer.city().getBelow(FileStore::kFolder, download);
}

}  // namespace sandbox::city
