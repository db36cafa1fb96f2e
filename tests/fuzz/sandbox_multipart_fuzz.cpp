// The sandbox's multipart reader over any body and boundary: what it gives
// lies inside the body, and a form written back from fields it read (plain
// names, values without the delimiter) reads back the same.
#include "sandbox/core/multipart_form.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto inputs = fuzz::parts(data, size, 2);
    const std::string body(inputs[0]);
    const std::string boundary = inputs[1].empty() ? std::string("AaB03x") : std::string(inputs[1]);
    (void)sandbox::multipartBoundary(body);
    const auto form = sandbox::MultipartForm::parse(body, boundary);
    if (!form) return 0;
    std::string written;
    for (const auto& [name, value] : form->fields) {
        FUZZ_CHECK(name.size() + value.size() <= body.size());
        const bool plain = !name.empty() && name.find_first_of("\"; \t\r\n") == std::string::npos &&
                           value.find("\r\n--" + boundary) == std::string::npos;
        if (!plain) return 0;
        written += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    }
    for (const auto& part : form->parts) FUZZ_CHECK(part.content.size() <= body.size());
    if (!form->parts.empty()) return 0;
    written += "--" + boundary + "--";
    const auto again = sandbox::MultipartForm::parse(written, boundary);
    FUZZ_CHECK(again && again->fields == form->fields);
    return 0;
}
