#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Replaces the file at `path` with `bytes` so that a reader sees either the
// old content or the new one, never a mix: the bytes go to a temporary file in
// the same folder, which is flushed to disk and then renamed over the target.
// The file gets exactly `mode` (the umask does not apply). The parent folder
// must exist; it is not created. On any failure the temporary file is removed,
// the old file is left as it was, and false is returned.
bool writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644);
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         mode_t mode = 0644);

// The whole content of a regular file, or nullopt when it is missing,
// unreadable or not a regular file.
std::optional<std::string> readFile(const std::string& path);

}  // namespace platform
