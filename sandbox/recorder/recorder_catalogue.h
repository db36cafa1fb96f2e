#pragma once

#include <optional>
#include <string>
#include <string_view>

// The classroom recorders the sandbox plays, by name, and the channels each
// carries (the school server's channel rows name them).
namespace sandbox::recorder {

enum class DeviceAnswer {
    Online,   // "svrname" with "Status" "1"
    Offline,  // "Status" "0"
    Error,    // the text "error"
    Silent,   // no answer at all
};

inline constexpr std::string_view kFrontRecorder = "DVR-WS-01";
inline constexpr std::string_view kCorridorRecorder = "DVR-WS-02";
inline constexpr std::string_view kSilentRecorder = "DVR-SILENT";
inline constexpr std::string_view kFailingRecorder = "DVR-ERR";
inline constexpr std::string_view kFixedRecorder = "192";

DeviceAnswer deviceAnswer(std::string_view recorder);
// What the channel's test picture shows; none for a channel the recorder
// does not carry.
std::optional<std::string> channelLabel(std::string_view recorder, int channel);

}  // namespace sandbox::recorder
