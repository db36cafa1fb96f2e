/*
 * Gives handlers access to the decoded fields and uploads of a request, decodes form text into
 * such fields, and builds JSON, file and plain-text replies.
 */
#include "sandbox/core/request.h"

#include "platform/text/percent_escape.h"

namespace sandbox {

std::optional<std::string> Request::field(std::string_view name) const {
    auto it = fields.find(name);
    if (it == fields.end()) return std::nullopt;
    return it->second;
}

std::string Request::text(std::string_view name) const { return field(name).value_or(std::string()); }

// The pointer reaches into `parts`, so it holds only while that vector is unchanged; of parts with
// the same name the first is found.
const UploadedPart* Request::part(std::string_view name) const {
    for (const auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// "a=1&&a=2&b" gives a = "1" and b = "": the empty pair is skipped and the second a is not stored.
std::map<std::string, std::string, std::less<>> decodeForm(std::string_view text) {
    std::map<std::string, std::string, std::less<>> fields;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // Decoding follows the splitting, so an escaped "%26" or "%3D" ends up as a character of
        // the name or value instead of a separator.
        std::string name = platform::formDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : platform::formDecode(pair.substr(eq + 1));
        fields.emplace(std::move(name), std::move(value));  // the first of repeated names stays
    }
    return fields;
}

Reply Reply::json(const platform::Value& value, int status) {
    Reply reply;
    reply.status = status;
    reply.body = value.toJSON();
    return reply;
}

Reply Reply::file(std::string bytes, std::string contentType) {
    Reply reply;
    reply.contentType = std::move(contentType);
    reply.body = std::move(bytes);
    return reply;
}

Reply Reply::text(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = std::move(body);
    return reply;
}

}  // namespace sandbox
