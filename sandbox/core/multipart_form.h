#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/core/request.h"

namespace sandbox {

// A multipart/form-data body read by the boundary its header names. The
// hall's uploader ends its body with the closing delimiter and no line break
// after it, which the HTTP library's own reader refuses, so the sandbox reads
// these bodies itself. A part without a file name is a text field. Nothing
// when the body does not start with the first delimiter, a part has no
// header end, or the closing delimiter is missing.
struct MultipartForm {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<UploadedPart> parts;

    static std::optional<MultipartForm> parse(std::string_view body, std::string_view boundary);
};

// The boundary parameter of a multipart/form-data content type, unquoted;
// nothing for another type or an empty boundary.
std::optional<std::string> multipartBoundary(std::string_view contentType);

}  // namespace sandbox
