#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class PhoneCallState { Incoming, Dialing, Connected, Disconnected };

// Reports the phone's own (cellular) calls. Reports come on a worker queue
// of the telephony service, never on the main loop; handlers that touch the
// application move to the main loop themselves. Tests and the device
// console make the calls.
class PhoneCallMonitor {
public:
    using Handler = std::function<void(PhoneCallState state, const std::string& callId)>;

    static std::shared_ptr<PhoneCallMonitor> create();
    ~PhoneCallMonitor();

    void setHandler(Handler handler);

    // Every live monitor hears it. Returns the number of monitors told.
    static std::size_t simulateCall(PhoneCallState state, const std::string& callId = "call-1");

    struct Shared;  // the handler, shared with reports in flight

private:
    PhoneCallMonitor() = default;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
