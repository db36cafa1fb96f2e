/*
 * Turns driver outcomes into text and builds result values. description joins the status text from
 * toString with the optional detail, while success and failure fill the struct for callers.
 */
#include "platform/ui/driver/drive_result.h"

namespace ui {

const char* toString(DriveStatus status) {
    switch (status) {
        case DriveStatus::Ok: return "ok";
        case DriveStatus::NotFound: return "not found";
        case DriveStatus::NotOnScreen: return "not on screen";
        case DriveStatus::Hidden: return "hidden";
        case DriveStatus::Transparent: return "transparent";
        case DriveStatus::NotInteractive: return "not interactive";
        case DriveStatus::Disabled: return "disabled";
        case DriveStatus::IgnoringInteraction: return "ignoring interaction";
        case DriveStatus::Covered: return "covered";
        case DriveStatus::Refused: return "refused";
        case DriveStatus::Unsupported: return "unsupported";
        case DriveStatus::InvalidArgument: return "invalid argument";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

std::string DriveResult::description() const {
    std::string out = toString(status);
    // An empty detail leaves no trailing colon, so a plain success reads "ok".
    if (!detail.empty()) out += ": " + detail;
    return out;
}

DriveResult DriveResult::success(std::shared_ptr<View> view, std::string detail) {
    // The braces fill the fields by position, so their order must match the struct: status,
    // detail, view.
    return {DriveStatus::Ok, std::move(detail), std::move(view)};
}

DriveResult DriveResult::failure(DriveStatus status, std::string detail, std::shared_ptr<View> view) {
    return {status, std::move(detail), std::move(view)};
}

}  // namespace ui
