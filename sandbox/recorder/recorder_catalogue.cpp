/*
 * Answers from fixed tables how a named recorder behaves and what label a channel carries. The two
 * lookups are independent: the corridor recorder has a channel label though its device answer is
 * Offline, so a caller must check deviceAnswer before granting a stream.
 */
#include "sandbox/recorder/recorder_catalogue.h"

namespace sandbox::recorder {

namespace {

struct Channel {
    std::string_view recorder;
    int number;
    std::string_view label;
};

constexpr Channel kChannels[] = {
    {kFrontRecorder, 1, "教室前方"},
    {kFrontRecorder, 2, "教室后方"},
    {kFrontRecorder, 3, "操场"},
    {kCorridorRecorder, 1, "走廊"},
    {kSilentRecorder, 1, "教室前方"},
    {kFailingRecorder, 1, "教室后方"},
    {kFixedRecorder, 0, "摄像头 0"},
};

}  // namespace

DeviceAnswer deviceAnswer(std::string_view recorder) {
    if (recorder == kFrontRecorder || recorder == kFixedRecorder) return DeviceAnswer::Online;
    if (recorder == kSilentRecorder) return DeviceAnswer::Silent;
    if (recorder == kFailingRecorder) return DeviceAnswer::Error;
    return DeviceAnswer::Offline;
}

std::optional<std::string> channelLabel(std::string_view recorder, int channel) {
    // Recorder "DVR-WS-01" with channel 2 gives "DVR-WS-01 2 教室后方".
    for (const auto& known : kChannels)
        if (known.recorder == recorder && known.number == channel)
            return std::string(recorder) + " " + std::to_string(channel) + " " + std::string(known.label);
    return std::nullopt;
}

}  // namespace sandbox::recorder
