#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/http_request.h"
#include "platform/ui/image.h"

// The hall server's multipart upload of one picture or one file with a few
// text fields: class methods only, no state. Each call builds one request,
// sends it synchronously on the calling thread and returns the reply body
// for a 2xx status, else nothing (any other status, no connection, time-out).
// Callers run it off the main thread (MaterialUpload does).
//
// The body: each field as "--B\r\nContent-Disposition: form-data;
// name="KEY"\r\n\r\nVALUE\r\n" in the given order, then the file part
// (filename "<part name>.png" for a picture, "<part name>.jpg" for a file)
// with its Content-Type line and the bytes, then "\r\n--B--" with no final
// line break. B is "AaB03x" unless the bytes, a field or the part name hold
// "--AaB03x"; then a boundary found nowhere in them. A name, value or part
// name holding CR, LF or a double quote could forge a header or a part: such
// an upload is refused (nothing is sent). Field values are never logged.
class Uploader {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::string_view kBoundary = "AaB03x";
    static constexpr double kImageTimeoutSeconds = 20;
    static constexpr double kFileTimeoutSeconds = 10;
    static constexpr std::string_view kImageContentType = "image/x-png";
    // What a file whose ending the table does not know is sent as.
    static constexpr std::string_view kUnknownContentType = "application/octet-stream";

    // The picture as PNG ("<name>.png", "image/x-png", 20 s).
    static std::optional<std::string> upload(const std::string& name, const ui::ImagePtr& image, const Fields& parmas,
                                             const std::string& uploadUrl);
    // The whole file read into memory ("<name>.jpg", its type from
    // GetContentType, 10 s). Nothing when the file cannot be read.
    static std::optional<std::string> upload(const std::string& name, const std::string& filePath,
                                             const Fields& parmas, const std::string& uploadUrl);

    // The content type for the path's ending (".avi", ".bmp", then endings
    // without the dot: "jpeg"/"jpg", "png", ...); nothing when none matches.
    static std::optional<std::string> GetContentType(std::string_view path);

    // --- the request itself, without sending it ---
    struct FilePart {
        std::string name;        // the part's name
        std::string fileName;    // as written in filename="…"
        std::string contentType;
        std::string bytes;
        double timeoutSeconds = kImageTimeoutSeconds;
    };
    // The part of a picture (PNG, "<name>.png", "image/x-png", 20 s) and of
    // a file ("<name>.jpg", its type, 10 s); nothing when there is no
    // picture or the file cannot be read.
    static std::optional<FilePart> imagePart(const std::string& name, const ui::ImagePtr& image);
    static std::optional<FilePart> filePart(const std::string& name, const std::string& filePath);
    // Nothing when a name or value holds CR, LF or a double quote.
    static std::optional<platform::HttpRequest> makeRequest(const FilePart& file, const Fields& parmas,
                                                            const std::string& uploadUrl);
    // "AaB03x", or when one of the texts holds "--AaB03x" a boundary that
    // occurs in none of them.
    static std::string chooseBoundary(const FilePart& file, const Fields& parmas);

    static std::optional<std::string> send(const FilePart& file, const Fields& parmas, const std::string& uploadUrl);
};
