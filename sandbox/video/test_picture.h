#pragma once

#include <string>

#include "sandbox/video/h264_encoder.h"

namespace sandbox {

// The recorder's own test picture: colour bars that move a bar's width to
// the left each `period` pictures, with the channel's name and the picture's
// number in a band across the middle, as I420.
YuvPicture testPicture(int width, int height, const std::string& label, int index, int period);

}  // namespace sandbox
