#pragma once

#include <string>
#include <string_view>

namespace sandbox {

struct Context;

// The sample photographs of the feeds, notices, chats and applications:
// small scenes drawn by scripts/pictures into sandbox/samples/ and built into
// the sandbox ("flooded_crossing", "market_stall", "park_walk", "road_works",
// "notice_board", "document_page", "community"). PNG bytes; empty for a name
// that has no picture.
std::string samplePicture(std::string_view name);

// The sample stored as a file of the sandbox (kind "sample"): its path, or ""
// when it could not be stored.
std::string storedSamplePicture(Context& context, std::string_view name);

}  // namespace sandbox
