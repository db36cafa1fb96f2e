// The messaging server's reader of a client's stream, with the limit it
// applies before a login: bytes arrive in pieces (cut at bytes 0x01); no
// frame larger than the limit is ever given or waited for (a header past it
// fails the stream at once, before its body is held), and a request read
// from a frame, framed again, reads back the same.
#include "platform/messaging/wire.h"
#include "tests/fuzz/fuzz_support.h"

namespace wire = platform::im::wire;

namespace {

constexpr std::size_t kLimit = 16u << 10;  // the server's default before a login

std::uint32_t headerAt(std::string_view held) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < wire::kHeaderBytes; ++i) n = (n << 8) | static_cast<std::uint8_t>(held[i]);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wire::FrameReader reader(kLimit);
    std::string unread;  // what the reader holds, as the harness sees it
    for (std::string_view piece : fuzz::parts(data, size, 16)) {
        reader.append(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
        if (reader.failed()) break;
        unread += piece;
        while (auto body = reader.next()) {
            FUZZ_CHECK(!body->empty() && body->size() <= kLimit);
            FUZZ_CHECK(unread.substr(wire::kHeaderBytes, body->size()) == *body);
            unread.erase(0, wire::kHeaderBytes + body->size());
            std::string why;
            if (auto in = wire::parseRequest(*body, &why)) {
                FUZZ_CHECK(!in->request.op.empty() && in->request.op.size() <= wire::kMaxOperationLength);
                std::string again = wire::frame(wire::requestMessage(in->id, in->request));
                auto back = again.size() > wire::kHeaderBytes ? wire::parseRequest(std::string_view(again).substr(wire::kHeaderBytes), &why)
                                                              : std::nullopt;
                FUZZ_CHECK(back && back->id == in->id && back->request.op == in->request.op);
            }
        }
        // Whatever waits is a frame within the limit, or the stream failed.
        if (!reader.failed() && unread.size() >= wire::kHeaderBytes) {
            const std::uint32_t n = headerAt(unread);
            FUZZ_CHECK(n > 0 && n <= kLimit);
        }
        FUZZ_CHECK(reader.failed() || reader.buffered() == unread.size());
        FUZZ_CHECK(reader.failed() || reader.buffered() < wire::kHeaderBytes + kLimit);
        if (reader.failed()) break;
    }
    return 0;
}
