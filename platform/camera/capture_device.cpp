/*
 * Holds the simulated camera hardware and the device objects that reflect it. The hardware state
 * is one global guarded by g_mutex, and devices ask CameraHardware for availability, torch and
 * permission at the time of each call, so later changes reach devices already handed out. Lock,
 * torch mode and frame limit live in the device itself, outside that mutex.
 */
#include "platform/camera/capture_device.h"

#include <mutex>

namespace platform {

namespace {

// Arrays are indexed through index(): 0 is the back camera, 1 the front. The initialisers are also
// the defaults that reset() restores.
struct Hardware {
    bool available[2] = {true, true};
    bool torch[2] = {true, false};
    CameraAuthorization authorization = CameraAuthorization::Authorized;
    std::shared_ptr<CaptureDevice> devices[2];
};

std::mutex g_mutex;
Hardware g_hw;

int index(CameraPosition p) { return p == CameraPosition::Back ? 0 : 1; }

}  // namespace

bool CameraHardware::isCameraAvailable(CameraPosition position) {
    std::lock_guard lock(g_mutex);
    return g_hw.available[index(position)];
}

void CameraHardware::setCameraAvailable(CameraPosition position, bool available) {
    std::lock_guard lock(g_mutex);
    g_hw.available[index(position)] = available;
}

bool CameraHardware::hasTorch(CameraPosition position) {
    std::lock_guard lock(g_mutex);
    return g_hw.torch[index(position)];
}

void CameraHardware::setHasTorch(CameraPosition position, bool has) {
    std::lock_guard lock(g_mutex);
    g_hw.torch[index(position)] = has;
}

CameraAuthorization CameraHardware::authorization() {
    std::lock_guard lock(g_mutex);
    return g_hw.authorization;
}

void CameraHardware::setAuthorization(CameraAuthorization status) {
    std::lock_guard lock(g_mutex);
    g_hw.authorization = status;
}

void CameraHardware::reset() {
    std::lock_guard lock(g_mutex);
    // This also drops the cached devices. A caller's own pointer stays usable, but the next
    // device() call makes a new object with fresh settings.
    g_hw = Hardware{};
}

std::shared_ptr<CaptureDevice> CaptureDevice::device(CameraPosition position) {
    std::lock_guard lock(g_mutex);
    const int i = index(position);
    // An unavailable camera gives nullptr even if its object exists. That object stays cached, so
    // it comes back with its settings once the camera is available again.
    if (!g_hw.available[i]) return nullptr;
    if (!g_hw.devices[i]) g_hw.devices[i] = std::make_shared<CaptureDevice>(position);
    return g_hw.devices[i];
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
    // g_mutex is not recursive and device() takes it, so it must not be held here.
    if (auto back = device(CameraPosition::Back)) return back;
    return device(CameraPosition::Front);
}

std::string CaptureDevice::uniqueId() const {
    return position_ == CameraPosition::Back ? "camera.back" : "camera.front";
}

bool CaptureDevice::hasTorch() const { return CameraHardware::hasTorch(position_); }

// Off is supported even without a torch, so switching off does not fail for lack of one.
bool CaptureDevice::isTorchModeSupported(TorchMode mode) const { return mode == TorchMode::Off || hasTorch(); }

bool CaptureDevice::lockForConfiguration(std::string* error) {
    // Availability is tested first, so a camera that is both missing and forbidden reports that it
    // is not available.
    if (!CameraHardware::isCameraAvailable(position_)) {
        if (error) *error = "the camera is not available";
        return false;
    }
    if (CameraHardware::authorization() != CameraAuthorization::Authorized) {
        if (error) *error = "camera access is not allowed";
        return false;
    }
    locked_ = true;
    return true;
}

bool CaptureDevice::setTorchMode(TorchMode mode) {
    if (!locked_ || !isTorchModeSupported(mode)) return false;
    torch_ = mode;
    return true;
}

bool CaptureDevice::setActiveVideoMinFrameDuration(TimeInterval seconds) {
    // Zero is accepted and means no limit; a refused value leaves the earlier one in place.
    if (!locked_ || seconds < 0) return false;
    minFrameDuration_ = seconds;
    return true;
}

}  // namespace platform
