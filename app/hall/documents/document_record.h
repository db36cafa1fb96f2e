#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image.h"

namespace platform {
class Value;
}

// One document of the library: from the list reply ("F_GUID", "ZJURL",
// "ZJHPWMC") or made for a new upload, which holds its picture until the
// screen is opened again. Screens keep records by shared_ptr and find an
// answered request's record again by identity.
struct DocumentRecord {
    std::string guid;  // "F_GUID": "" while a new upload runs, then its "zlid"
    std::string url;   // "ZJURL": the picture's address on the server
    std::string name;  // "ZJHPWMC"
    ui::ImagePtr localImage;  // "LocalImage": a new upload's own picture
    bool uploading = false;   // "isUploading" "true"

    // The object elements of the list reply's "data" (other elements and a
    // "data" that is no list give none).
    static std::vector<std::shared_ptr<DocumentRecord>> listFromReply(const platform::Value& data);
    // The record of a new upload: uploading, with its picture.
    static std::shared_ptr<DocumentRecord> upload(ui::ImagePtr picture);
};
