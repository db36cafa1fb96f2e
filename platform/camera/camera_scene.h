#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/camera/capture_session.h"
#include "platform/camera/metadata_object.h"
#include "platform/image/bitmap.h"

namespace platform {

// What is in front of the camera: tests and the device console put codes,
// pictures and frames there, and every running capture session with a
// camera sees them (each metadata output filtering by its types and
// rectangle of interest, and answering on its own queue). Call on the main
// loop. Each call answers how many outputs were given a report or frame.
class CameraScene {
public:
    // A code held up to the camera; bounds default to the middle of the picture.
    static std::size_t showCode(const std::string& text, MetadataObjectType type = MetadataObjectType::QRCode,
                                NormalizedRect bounds = {0.4, 0.4, 0.2, 0.2});
    static std::size_t showCodes(const std::vector<MetadataObject>& codes);
    // A picture held up to the camera: its codes are read for real (see
    // readCodes) and reported with their place in the picture, which is
    // taken as the sensor's picture. The count of codes read goes to
    // *codesRead.
    static std::size_t showPicture(const Bitmap& picture, std::size_t* codesRead = nullptr);
    // A PNG or JPEG file; nullopt (with the reason) when it cannot be read.
    static std::optional<std::size_t> showPictureFile(const std::string& path, std::string* error = nullptr,
                                                      std::size_t* codesRead = nullptr);
    // A report with no object in it, to every metadata output.
    static std::size_t showEmptyReport();
    // A frame to every video-data output.
    static std::size_t showFrame(const VideoFrame& frame);
};

}  // namespace platform
