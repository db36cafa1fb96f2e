/*
 * Splits a multipart/form-data body into plain fields and uploaded files. multipartBoundary takes
 * the boundary from the content type, and MultipartForm::parse walks the body with it, one part
 * per turn of the loop, until the closing delimiter. The small helpers read header parameters for
 * both. A framing error gives nullopt for the whole form, never the parts read so far.
 */
#include "sandbox/core/multipart_form.h"

#include <cctype>

namespace sandbox {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string unquote(std::string_view value) {
    value = trim(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The value of `key` among the ";"-separated parameters after the first.
std::optional<std::string> parameter(std::string_view header, std::string_view key) {
    // Starting at the first ";" skips the leading value, such as form-data. In form-data; name="a"
    // the only item is name="a", which gives a without its quotes.
    size_t start = header.find(';');
    while (start != std::string_view::npos) {
        const size_t next = header.find(';', start + 1);
        const std::string_view item =
            trim(header.substr(start + 1, next == std::string_view::npos ? std::string_view::npos : next - start - 1));
        const size_t equals = item.find('=');
        if (equals != std::string_view::npos && equalsIgnoringCase(trim(item.substr(0, equals)), key))
            return unquote(item.substr(equals + 1));
        start = next;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> multipartBoundary(std::string_view contentType) {
    const std::string_view type = trim(contentType.substr(0, contentType.find(';')));
    if (!equalsIgnoringCase(type, "multipart/form-data")) return std::nullopt;
    auto boundary = parameter(contentType, "boundary");
    // An empty boundary counts as none, since the delimiter would shrink to a bare "--".
    if (!boundary || boundary->empty()) return std::nullopt;
    return boundary;
}

std::optional<MultipartForm> MultipartForm::parse(std::string_view body, std::string_view boundary) {
    if (boundary.empty()) return std::nullopt;
    const std::string delimiter = "--" + std::string(boundary);
    // The line break before a delimiter belongs to the delimiter, so it is searched for as one
    // string and stays out of the content. The first delimiter opens the body and has no line
    // break before it.
    const std::string separator = "\r\n" + delimiter;
    if (!body.starts_with(delimiter)) return std::nullopt;
    size_t at = delimiter.size();
    MultipartForm form;
    for (;;) {
        const std::string_view rest = body.substr(at);
        if (rest.starts_with("--")) return form;  // the closing delimiter; whatever follows is ignored
        if (!rest.starts_with("\r\n")) return std::nullopt;
        at += 2;
        const size_t headerEnd = body.find("\r\n\r\n", at);
        if (headerEnd == std::string_view::npos) return std::nullopt;
        // The search starts right after the blank line, so an empty content is found with length
        // 0. A part with no delimiter after it fails the form.
        const size_t contentEnd = body.find(separator, headerEnd + 4);
        if (contentEnd == std::string_view::npos) return std::nullopt;

        UploadedPart part;
        bool named = false;
        std::optional<std::string> fileName;
        std::string_view headers = body.substr(at, headerEnd - at);
        while (!headers.empty()) {
            const size_t lineEnd = headers.find("\r\n");
            const std::string_view line = headers.substr(0, lineEnd);
            headers = lineEnd == std::string_view::npos ? std::string_view() : headers.substr(lineEnd + 2);
            const size_t colon = line.find(':');
            // A header line without a colon is skipped and does not fail the form.
            if (colon == std::string_view::npos) continue;
            const std::string_view name = trim(line.substr(0, colon));
            const std::string_view value = trim(line.substr(colon + 1));
            if (equalsIgnoringCase(name, "Content-Disposition")) {
                if (auto n = parameter(value, "name")) {
                    part.name = *n;
                    named = true;
                }
                fileName = parameter(value, "filename");
            } else if (equalsIgnoringCase(name, "Content-Type")) {
                part.contentType = std::string(value);
            }
        }
        part.content = std::string(body.substr(headerEnd + 4, contentEnd - headerEnd - 4));
        if (named) {
            // The presence of filename decides, not its value: filename="" still makes a file
            // part. A part without a name is dropped, and parsing goes on.
            if (fileName) {
                part.fileName = *fileName;
                form.parts.push_back(std::move(part));
            } else {
                form.fields.emplace_back(std::move(part.name), std::move(part.content));
            }
        }
        // Leaves at just behind the delimiter, where the loop expects "--" or a line break. With
        // boundary XY the separator is 6 characters long, so a content ending at 51 continues at
        // 57.
        at = contentEnd + separator.size();
    }
}

}  // namespace sandbox
