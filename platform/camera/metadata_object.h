#pragma once

#include <string>

namespace platform {

// Kinds of machine-readable code the camera recognises.
enum class MetadataObjectType { QRCode, EAN13, EAN8, UPCE, Code128, Code39, Code93, Interleaved2of5, PDF417 };

std::string metadataObjectTypeName(MetadataObjectType type);

// A rectangle in coordinates normalised to the camera picture (0..1 on both
// axes, origin top left of the picture as the sensor delivers it).
struct NormalizedRect {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    bool contains(double px, double py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
    bool operator==(const NormalizedRect&) const = default;
};

// One code the camera read.
struct MetadataObject {
    MetadataObjectType type = MetadataObjectType::QRCode;
    std::string stringValue;
    NormalizedRect bounds{0.4, 0.4, 0.2, 0.2};
};

}  // namespace platform
