#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sandbox/video/h264_encoder.h"

namespace sandbox {

// The frames of one H.264 stream (Annex B, parameter sets in band, no
// reordering) in an MP4 file, by libavformat.
struct Mp4Track {
    int width = 0;
    int height = 0;
    int framesPerSecond = 25;
};

// Writes the file at `path` (replacing one there); false with the reason in
// `why` when libavformat refuses or the disk does.
bool writeMp4(const std::string& path, const Mp4Track& track, const std::vector<EncodedFrame>& frames,
              std::string* why = nullptr);

// A clip of the moving test picture: `seconds` of it labelled `label`,
// encoded and written as MP4; its bytes, or nothing (reason in `why`).
// `scratchPath` is where libavformat writes the file, removed afterwards.
std::optional<std::string> testPictureClip(const std::string& label, double seconds, const Mp4Track& track,
                                           const std::string& scratchPath, std::string* why = nullptr);

}  // namespace sandbox
