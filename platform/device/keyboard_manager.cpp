/*
 * Stores three switches and a log of the calls that set them, all under one mutex. Each setter
 * changes its flag and appends its entry in one locked step, so the log's order matches the order
 * in which the flags changed.
 */
#include "platform/device/keyboard_manager.h"

namespace platform {

KeyboardManager& KeyboardManager::shared() {
    static KeyboardManager manager;
    return manager;
}

// Resets the object in place, so references from shared() stay valid; the reset itself leaves no
// entry.
void KeyboardManager::resetShared() {
    KeyboardManager& m = shared();
    std::lock_guard lock(m.mutex_);
    m.enabled_ = true;
    m.toolbar_ = true;
    m.resignOnTouchOutside_ = false;
    m.changes_.clear();
}

void KeyboardManager::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
    // Recorded even when the value stays the same.
    changes_.push_back(enabled ? "enable:1" : "enable:0");
}

bool KeyboardManager::isEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void KeyboardManager::setEnableAutoToolbar(bool enabled) {
    std::lock_guard lock(mutex_);
    toolbar_ = enabled;
    changes_.push_back(enabled ? "toolbar:1" : "toolbar:0");
}

bool KeyboardManager::enableAutoToolbar() const {
    std::lock_guard lock(mutex_);
    return toolbar_;
}

void KeyboardManager::setShouldResignOnTouchOutside(bool resign) {
    std::lock_guard lock(mutex_);
    resignOnTouchOutside_ = resign;
    changes_.push_back(resign ? "resignOnTouchOutside:1" : "resignOnTouchOutside:0");
}

bool KeyboardManager::shouldResignOnTouchOutside() const {
    std::lock_guard lock(mutex_);
    return resignOnTouchOutside_;
}

std::vector<std::string> KeyboardManager::changes() const {
    std::lock_guard lock(mutex_);
    // A copy, so callers can walk it while setters append.
    return changes_;
}

}  // namespace platform
