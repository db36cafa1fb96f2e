/*
 * Finds a built-in PNG by scanning a generated table for its name and, when asked, puts the bytes
 * into the context's file store.
 */
#include "sandbox/core/sample_pictures.h"

#include <cstddef>
#include <utility>

#include "sandbox/core/context.h"
#include "sandbox/core/file_store.h"

namespace sandbox {

// Written at configure time from sandbox/samples/*.png (sandbox/CMakeLists.txt).
extern const std::pair<std::string_view, std::string_view> kSamplePictures[];
extern const std::size_t kSamplePictureCount;

std::string samplePicture(std::string_view name) {
    for (std::size_t i = 0; i < kSamplePictureCount; ++i)
        if (kSamplePictures[i].first == name) return std::string(kSamplePictures[i].second);
    return {};
}

std::string storedSamplePicture(Context& context, std::string_view name) {
    const std::string png = samplePicture(name);
    // An unknown name stops here, so no empty file is stored for it.
    if (png.empty()) return {};
    return context.files.store(png, "png", "image/png", "sample").value_or("");
}

}  // namespace sandbox
