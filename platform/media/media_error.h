#pragma once

#include <string>

namespace platform {

// Why a media operation failed.
struct MediaError {
    enum class Code {
        None,
        NotFound,           // the input file is missing or unreadable
        NotWav,             // not a RIFF/WAVE file
        NotAmr,             // no "#!AMR\n" header
        NotMovie,           // no movie container
        UnsupportedFormat,  // readable, but not what the operation takes
        Truncated,          // the data ends inside a chunk or frame
        Malformed,          // inconsistent content
        EmptyInput,         // no audio at all
        WriteFailed,        // the output could not be written
        CodecFailed,        // the codec refused the data
        NotPermitted,       // the audio session or the user does not allow it
        Busy,               // an operation is already under way
        Cancelled,
    };
    Code code = Code::None;
    std::string message;

    static MediaError make(Code code, std::string message) { return {code, std::move(message)}; }
};

inline void setMediaError(MediaError* out, MediaError::Code code, std::string message) {
    if (out) *out = MediaError::make(code, std::move(message));
}

}  // namespace platform
