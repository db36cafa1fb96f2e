#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace sandbox {

// One part of a multipart upload.
struct UploadedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

// A request as the features see it: the path below its server's prefix and
// the decoded fields of the query and the form body (a body field wins over
// a query field of the same name; of repeated fields the first counts).
struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string, std::less<>> query;
    std::map<std::string, std::string, std::less<>> fields;
    std::vector<UploadedPart> parts;
    // The raw body of a POST that is not multipart (a JSON body, a form).
    std::string body;
    // "http://127.0.0.1:PORT" as the client reached the sandbox (from the
    // Host header, loopback only), for replies that name addresses of their
    // own; "" when the header names anything else.
    std::string origin;

    // A field, or nullopt when it is missing.
    std::optional<std::string> field(std::string_view name) const;
    // A field, or "" when it is missing.
    std::string text(std::string_view name) const;
    const UploadedPart* part(std::string_view name) const;
};

// The fields of an application/x-www-form-urlencoded text ("+" is a space,
// "%XX" a byte; a pair without "=" is a field with an empty value).
std::map<std::string, std::string, std::less<>> decodeForm(std::string_view text);

struct Reply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;

    static Reply json(const platform::Value& value, int status = 200);
    static Reply file(std::string bytes, std::string contentType);
    static Reply text(int status, std::string body);
};

}  // namespace sandbox
