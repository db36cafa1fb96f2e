#include "app/notices/notice_detail/notice_voice_cache.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/common/plain_file_name.h"
#include "platform/log/log.h"
#include "platform/media/amr_codec.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"

namespace NoticeVoiceCache {

namespace {

// Whether the file holds a clip that decodes.
bool holdsClip(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return false;
    const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
    return platform::decodeAmr(data).has_value();
}

}  // namespace

std::optional<Paths> pathsFor(std::string_view pkId) {
    const std::string id(pkId);
    if (!isPlainFileName(id)) {
        platform::logWarning("notice voice: the notice id is no plain file name; nothing is cached");
        return std::nullopt;
    }
    const std::string folder = platform::Sandbox::libraryPath() + "/record";
    return Paths{folder, folder + "/" + id + ".amr", folder + "/" + id + ".wav"};
}

bool hasWav(const Paths& paths) {
    std::error_code error;
    return std::filesystem::exists(paths.wav, error);
}

bool isClip(int status, std::string_view bytes) {
    return status == 200 && bytes.starts_with(std::string_view(platform::kAmrMagic, 6));
}

Outcome store(const Paths& paths, int status, std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(paths.folder, error);
    const bool clipThere = holdsClip(paths.amr);
    if (!clipThere) {
        if (!isClip(status, bytes)) {
            platform::logWarning("notice voice: the download is no voice clip (HTTP " + std::to_string(status) + ")");
            return Outcome::NothingKept;
        }
        if (!platform::writeFileAtomically(paths.amr, bytes)) {
            platform::logWarning("notice voice: the clip could not be written");
            return Outcome::NothingKept;
        }
    }
    platform::MediaError failure;
    if (!platform::convertAmrToWav(paths.amr, paths.wav, &failure)) {
        platform::logWarning("notice voice: the clip gave no WAV: " + failure.message);
        return Outcome::ConversionFailed;
    }
    return Outcome::Converted;
}

}  // namespace NoticeVoiceCache
