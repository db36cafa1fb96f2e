/*
 * Turns a picture or a file on disk into one multipart/form-data POST and hands back the reply
 * body. Both upload overloads first build a FilePart and pass it to send, which has makeRequest
 * check the texts, choose the boundary and lay out the body before the blocking call. The part has
 * to be complete before the boundary is chosen, because its bytes are searched too. A failure at
 * any of these steps ends as the same empty optional; only the log separates a refusal, a missing
 * response and a status outside 2xx.
 */
#include "app/hall/materials/uploader.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/image/png_codec.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/text/uuid.h"

namespace {

// Both views point at string literals, so a row stays valid for the life of the program and copies
// nothing.
struct TypeRow {
    std::string_view ending;
    std::string_view type;
};

// Tested from top to bottom; the first match wins. Only the first two carry
// the dot.
constexpr std::array<TypeRow, 16> kContentTypes{{
    {".avi", "video/avi"},
    {".bmp", "application/x-bmp"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"png", "image/x-png"},
    {"mp3", "audio/mp3"},
    {"mp4", "video/mpeg4"},
    {"rmvb", "application/vnd.rn-realmedia-vbr"},
    {"txt", "text/plain"},
    {"xsl", "application/x-xls"},
    {"xslx", "application/x-xls"},
    {"xwd", "application/x-xwd"},
    {"doc", "application/msword"},
    {"docx", "application/msword"},
    {"ppt", "application/x-ppt"},
    {"pdf", "application/pdf"},
}};

// Empty text passes, since nothing is found in it.
bool headerSafe(std::string_view text) { return text.find_first_of("\r\n\"") == std::string_view::npos; }

bool holds(std::string_view text, std::string_view delimiter) { return text.find(delimiter) != std::string_view::npos; }

// The file's bytes are searched along with the texts: a picture or document can by chance hold the
// delimiter, and the receiver would then end the part in the middle of the file.
bool anyHolds(const Uploader::FilePart& file, const Uploader::Fields& fields, std::string_view delimiter) {
    if (holds(file.bytes, delimiter) || holds(file.name, delimiter) || holds(file.fileName, delimiter)) return true;
    for (const auto& [key, value] : fields)
        if (holds(key, delimiter) || holds(value, delimiter)) return true;
    return false;
}

}  // namespace

std::optional<std::string> Uploader::GetContentType(std::string_view path) {
    // A plain, case-sensitive suffix test. "scan.docx" passes over the "doc" row, because its last
    // three letters are "ocx", and stops at "docx"; "scan.PDF" matches no row.
    for (const auto& row : kContentTypes)
        if (path.ends_with(row.ending)) return std::string(row.type);
    return std::nullopt;
}

std::string Uploader::chooseBoundary(const FilePart& file, const Fields& parmas) {
    std::string boundary(kBoundary);
    // Each candidate is searched for again, so the loop ends only with a delimiter that occurs in
    // none of the texts. If a value holds "--AaB03x", the next candidate is "AaB03x" followed by a
    // UUID without its hyphens.
    while (anyHolds(file, parmas, "--" + boundary)) {
        std::string random = platform::uuidString();
        std::erase(random, '-');
        // Built from kBoundary again instead of the last candidate, so the boundary does not grow
        // with further rounds.
        boundary = std::string(kBoundary) + random;
    }
    return boundary;
}

std::optional<platform::HttpRequest> Uploader::makeRequest(const FilePart& file, const Fields& parmas,
                                                           const std::string& uploadUrl) {
    // Checked before anything is assembled, since these texts go into the part's header lines
    // unescaped. The bytes are exempt: they follow the blank line and may hold any value.
    if (!headerSafe(file.name) || !headerSafe(file.fileName) || !headerSafe(file.contentType)) return std::nullopt;
    // Values come under the same rule as keys, so a field value of several lines refuses the whole
    // upload.
    for (const auto& [key, value] : parmas)
        if (!headerSafe(key) || !headerSafe(value)) return std::nullopt;

    const std::string boundary = chooseBoundary(file, parmas);
    const std::string delimiter = "--" + boundary;
    std::string body;
    for (const auto& [key, value] : parmas) {
        body += delimiter + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + key + "\"\r\n\r\n";
        body += value + "\r\n";
    }
    body += delimiter + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + file.name + "\"; filename=\"" + file.fileName + "\"\r\n";
    body += "Content-Type: " + file.contentType + "\r\n\r\n";
    body += file.bytes;
    // The line break in front of the closing delimiter belongs to the delimiter, not to the file,
    // so the receiver gets the bytes back at their exact length.
    body += "\r\n" + delimiter + "--";

    // Taken before the body is moved into the request; afterwards its size could no longer be
    // relied on.
    const std::string length = std::to_string(body.size());
    platform::HttpRequest request = platform::HttpRequest::postRaw(
        uploadUrl, std::move(body),
        {{"Content-Type", "multipart/form-data; boundary=" + boundary}, {"Content-Length", length}});
    request.timeoutSeconds = file.timeoutSeconds;
    return request;
}

std::optional<std::string> Uploader::send(const FilePart& file, const Fields& parmas, const std::string& uploadUrl) {
    auto request = makeRequest(file, parmas, uploadUrl);
    if (!request) {
        platform::logWarning("upload refused: a field name, value or part name holds a line break or a quote");
        return std::nullopt;
    }
    // Only the address and the field names: the values carry the token.
    std::string names;
    for (const auto& [key, value] : parmas) names += (names.empty() ? "" : ",") + key;
    platform::logInfo("upload to " + uploadUrl + " fields " + names + ", " + std::to_string(file.bytes.size()) +
                      " bytes");
    // Blocks until the reply or the time-out. The request is moved in, so it cannot be sent a
    // second time from here.
    platform::HttpResult result = platform::HttpClient::sendSync(std::move(*request));
    if (!result.response) {
        platform::logInfo("upload to " + uploadUrl + " failed");
        return std::nullopt;
    }
    if (!result.response->isSuccess()) {
        platform::logInfo("upload to " + uploadUrl + " answered status " + std::to_string(result.response->status));
        return std::nullopt;
    }
    // The explicit move is needed because the body is a member of a local and would otherwise be
    // copied.
    return std::move(result.response->body);
}

std::optional<Uploader::FilePart> Uploader::imagePart(const std::string& name, const ui::ImagePtr& image) {
    if (!image) return std::nullopt;
    auto png = platform::encodePNG(image->bitmap());
    if (!png) return std::nullopt;
    // The encoded bytes go into a std::string, which holds zero bytes like any other, because the
    // request body is put together as one string.
    return FilePart{.name = name,
                    .fileName = name + ".png",
                    .contentType = std::string(kImageContentType),
                    .bytes = std::string(png->begin(), png->end()),
                    .timeoutSeconds = kImageTimeoutSeconds};
}

std::optional<Uploader::FilePart> Uploader::filePart(const std::string& name, const std::string& filePath) {
    // Binary mode keeps the bytes as they are on disk, with no line-end translation.
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file inserts no characters, which marks `bytes` as failed but not `in`, so it still
    // yields a part, with empty bytes.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // Calling str() on the moved stream lets the buffer be taken over instead of copied, which
    // matters for a large file.
    return FilePart{.name = name,
                    .fileName = name + ".jpg",
                    .contentType = GetContentType(filePath).value_or(std::string(kUnknownContentType)),
                    .bytes = std::move(bytes).str(),
                    .timeoutSeconds = kFileTimeoutSeconds};
}

std::optional<std::string> Uploader::upload(const std::string& name, const ui::ImagePtr& image, const Fields& parmas,
                                            const std::string& uploadUrl) {
    auto file = imagePart(name, image);
    if (!file) return std::nullopt;
    return send(*file, parmas, uploadUrl);
}

std::optional<std::string> Uploader::upload(const std::string& name, const std::string& filePath,
                                            const Fields& parmas, const std::string& uploadUrl) {
    auto file = filePart(name, filePath);
    if (!file) return std::nullopt;
    return send(*file, parmas, uploadUrl);
}
