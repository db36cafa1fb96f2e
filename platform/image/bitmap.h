#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A decoded picture: 8-bit RGBA, straight (not premultiplied) alpha, rows
// top to bottom with no padding, so row y starts at pixels[y * rowBytes()].
struct Bitmap {
    // Limits on what we create or decode, so that a hostile header cannot
    // make us allocate gigabytes: at most 32768 pixels a side and 2^26
    // pixels (256 MiB of RGBA) in all.
    static constexpr int kMaxSide = 32768;
    static constexpr std::size_t kMaxPixels = std::size_t{1} << 26;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // A bitmap of transparent black; nullopt for empty or oversized ones, or
    // if the memory cannot be had.
    static std::optional<Bitmap> create(int width, int height);
    static bool sizeAllowed(long long width, long long height);

    // True when the size is allowed and pixels holds exactly its bytes.
    bool isValid() const;
    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 4; }

    // The four bytes (R, G, B, A) of one pixel; the caller keeps inside the size.
    std::uint8_t* pixel(int x, int y) { return pixels.data() + static_cast<std::size_t>(y) * rowBytes() + 4 * static_cast<std::size_t>(x); }
    const std::uint8_t* pixel(int x, int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * rowBytes() + 4 * static_cast<std::size_t>(x);
    }

    bool operator==(const Bitmap&) const = default;
};

}  // namespace platform
