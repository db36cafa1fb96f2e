/*
 * Decides whether data is a movie by walking its top-level boxes, and finds the duration where it
 * can. Both public functions supply a bounds-checked reader to the same inspect(), one over memory
 * and one over a file, so a large file is not loaded whole. inspect() needs a chain of known boxes
 * that fills the input exactly, with at least one ftyp, moov or mdat among them. The content of
 * moov goes to durationIn(), whose failure leaves the duration empty without rejecting the movie.
 */
#include "platform/media/movie_file.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace platform {

namespace {

// Reads `count` bytes at `offset`; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t count, std::uint8_t* out)>;

// Box fields are big-endian: the bytes 00 00 01 2C give 300.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint64_t be64(const std::uint8_t* p) { return (std::uint64_t(be32(p)) << 32) | be32(p + 4); }

bool knownTopLevel(const std::uint8_t* type) {
    for (const char* t : {"ftyp", "moov", "mdat", "wide", "free", "skip", "uuid", "pnot", "meta"})
        if (std::memcmp(type, t, 4) == 0) return true;
    return false;
}

// The movie header inside a "moov" box's content.
std::optional<double> durationIn(const std::vector<std::uint8_t>& moov) {
    std::size_t pos = 0;
    while (pos + 8 <= moov.size()) {
        std::uint64_t size = be32(&moov[pos]);
        std::size_t header = 8;
        // A size of 1 means the real 64-bit size follows the type, and 0 means the box runs to the
        // end.
        if (size == 1) {
            if (pos + 16 > moov.size()) return std::nullopt;
            size = be64(&moov[pos + 8]);
            header = 16;
        } else if (size == 0) {
            size = moov.size() - pos;
        }
        // A size below its header could keep pos from moving on. Comparing with the bytes left,
        // and not pos + size with the total, avoids overflow from a huge 64-bit size.
        if (size < header || size > moov.size() - pos) return std::nullopt;
        if (std::memcmp(&moov[pos + 4], "mvhd", 4) == 0) {
            const std::uint8_t* b = &moov[pos + header];
            const std::size_t body = static_cast<std::size_t>(size) - header;
            if (body < 4) return std::nullopt;
            const int version = b[0];
            std::uint32_t timescale;
            std::uint64_t duration;
            // Version 1 has 64-bit creation and modification times, so the timescale is at 4 + 8 +
            // 8 = 20 and not at 4 + 4 + 4 = 12.
            if (version == 1) {
                if (body < 4 + 8 + 8 + 4 + 8) return std::nullopt;
                timescale = be32(b + 20);
                duration = be64(b + 24);
            } else {
                if (body < 4 + 4 + 4 + 4 + 4) return std::nullopt;
                timescale = be32(b + 12);
                duration = be32(b + 16);
            }
            if (timescale == 0) return std::nullopt;
            // A duration of 4500 at a timescale of 600 gives 7.5 seconds.
            return double(duration) / timescale;
        }
        pos += static_cast<std::size_t>(size);
    }
    return std::nullopt;
}

std::optional<MovieInfo> inspect(std::uint64_t fileSize, const ReadAt& read) {
    constexpr std::uint64_t kMaxMoov = 64u << 20;  // a header larger than this is not one we believe
    std::uint64_t pos = 0;
    bool sawMovieBox = false;
    MovieInfo info;
    std::uint8_t h[16];
    while (pos < fileSize) {
        if (!read(pos, 8, h)) return std::nullopt;
        std::uint64_t size = be32(h);
        std::uint64_t header = 8;
        if (size == 1) {
            if (!read(pos, 16, h)) return std::nullopt;
            size = be64(h + 8);
            header = 16;
        } else if (size == 0) {
            size = fileSize - pos;
        }
        if (!knownTopLevel(h + 4) || size < header || size > fileSize - pos) return std::nullopt;
        if (std::memcmp(h + 4, "ftyp", 4) == 0 || std::memcmp(h + 4, "moov", 4) == 0 ||
            std::memcmp(h + 4, "mdat", 4) == 0)
            sawMovieBox = true;
        // The subtraction cannot wrap after the size check above. A larger moov is skipped, and
        // the file may still count as a movie without a duration.
        if (std::memcmp(h + 4, "moov", 4) == 0 && !info.duration && size - header <= kMaxMoov) {
            std::vector<std::uint8_t> moov(static_cast<std::size_t>(size - header));
            if (!read(pos + header, moov.size(), moov.data())) return std::nullopt;
            info.duration = durationIn(moov);
        }
        pos += size;
    }
    if (!sawMovieBox) return std::nullopt;
    return info;
}

}  // namespace

std::optional<MovieInfo> inspectMovie(std::span<const std::uint8_t> bytes) {
    return inspect(bytes.size(), [&](std::uint64_t offset, std::size_t count, std::uint8_t* out) {
        if (offset > bytes.size() || count > bytes.size() - offset) return false;
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    });
}

std::optional<MovieInfo> inspectMovieFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const auto end = in.tellg();
    // The position is -1 when tellg() fails and 0 for an empty file.
    if (end <= 0) return std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(end);
    return inspect(fileSize, [&](std::uint64_t offset, std::size_t count, std::uint8_t* out) {
        if (offset > fileSize || count > fileSize - offset) return false;
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(in.gcount()) == count;
    });
}

}  // namespace platform
