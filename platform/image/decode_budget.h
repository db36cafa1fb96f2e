#pragma once

#include <cstddef>

namespace platform {

// What a decoder takes from a file's header before it allocates: 40
// megapixels (160 MB of RGBA). Phone cameras take 8 to 12 megapixels (the
// largest sensors 24 to 50 at full size, saved at 12 by default), scans and
// stitched pictures rarely pass 30; yet a few hundred bytes of JPEG or PNG
// can declare 64 megapixels (256 MB), the most a Bitmap may hold.
inline constexpr std::size_t kMaxDecodedPixels = 40'000'000;

// Within Bitmap's limits and the decode budget.
bool decodeSizeAllowed(long long width, long long height);

}  // namespace platform
