#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// The application-wide keyboard manager's switches: whether it moves views
// out of the keyboard's way, whether it puts a toolbar (previous, next,
// done) above the keyboard, and whether a touch outside a field ends
// editing. The UI toolkit reads them; every change is recorded in order
// ("enable:0", "toolbar:0", "resignOnTouchOutside:1") for tests. By default
// all three are on except resigning on touches outside. Any thread.
class KeyboardManager {
public:
    static KeyboardManager& shared();
    static void resetShared();

    void setEnabled(bool enabled);
    bool isEnabled() const;
    void setEnableAutoToolbar(bool enabled);
    bool enableAutoToolbar() const;
    void setShouldResignOnTouchOutside(bool resign);
    bool shouldResignOnTouchOutside() const;

    std::vector<std::string> changes() const;

private:
    KeyboardManager() = default;

    mutable std::mutex mutex_;
    bool enabled_ = true;
    bool toolbar_ = true;
    bool resignOnTouchOutside_ = false;
    std::vector<std::string> changes_;
};

}  // namespace platform
