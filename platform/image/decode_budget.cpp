/*
 * Adds a tighter pixel cap to Bitmap's own limits: 8000 x 5000 passes, 8000 x 5001 does not.
 */
#include "platform/image/decode_budget.h"

#include "platform/image/bitmap.h"

namespace platform {

bool decodeSizeAllowed(long long width, long long height) {
    return Bitmap::sizeAllowed(width, height) &&
           static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <= kMaxDecodedPixels;
}

}  // namespace platform
