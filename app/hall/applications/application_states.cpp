#include "app/hall/applications/application_states.h"

#include "platform/value/value.h"

namespace ApplicationStates {

bool deletable(std::string_view status) { return status == "0" || status == "1" || status == "5" || status == "7"; }

RowAction rowAction(std::string_view status) {
    // A record without a state opens nothing (it would read as 0).
    if (status.empty()) return RowAction::None;
    switch (platform::Value(status).integerValue()) {
        case 0:
        case 1:
        case 2: return RowAction::Materials;
        case 4:
        case 5: return RowAction::HandlingRecord;
        case 7: return RowAction::ReturnReason;
        default: return RowAction::None;
    }
}

}  // namespace ApplicationStates
