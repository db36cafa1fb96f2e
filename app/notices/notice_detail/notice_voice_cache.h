#pragma once

#include <optional>
#include <string>
#include <string_view>

// The voice clip of a notice, kept under the Library folder by the notice's
// id: "record/<id>.amr" as downloaded and "record/<id>.wav" converted for
// playing. Only an id that is a plain file name (letters, digits, "_",
// "-") names files; any other caches nothing. Nothing here deletes them.
namespace NoticeVoiceCache {

struct Paths {
    std::string folder;
    std::string amr;
    std::string wav;
};

// Nothing (logged) for an id that is not a plain file name.
std::optional<Paths> pathsFor(std::string_view pkId);

bool hasWav(const Paths& paths);

// Whether a download is a voice clip worth keeping: HTTP 200 and bytes that
// start with the AMR header.
bool isClip(int status, std::string_view bytes);

enum class Outcome {
    Converted,         // the WAV is there
    NothingKept,       // the download was no clip and none was there before
    ConversionFailed,  // the AMR is there, but it gave no WAV
};
// The end of a download: the bytes replace the AMR file (atomically) only
// when they are a clip and the file there is none (a clip that decodes is
// kept); then the AMR file there is converted into the WAV.
Outcome store(const Paths& paths, int status, std::string_view bytes);

}  // namespace NoticeVoiceCache
