#pragma once

#include <memory>
#include <string>

#include "platform/runtime/clock.h"

namespace platform {

enum class CameraPosition { Back, Front };
enum class CameraAuthorization { NotDetermined, Restricted, Denied, Authorized };
enum class TorchMode { Off, On, Auto };

// The phone's cameras as tests and the device console set them up: which
// exist, which have a torch, and whether the user lets the application use
// them. By default both cameras exist, the back one has a torch and access
// is allowed. Any thread.
class CameraHardware {
public:
    static bool isCameraAvailable(CameraPosition position);
    static void setCameraAvailable(CameraPosition position, bool available);
    static bool hasTorch(CameraPosition position);
    static void setHasTorch(CameraPosition position, bool has);
    static CameraAuthorization authorization();
    static void setAuthorization(CameraAuthorization status);
    // Back to the defaults; devices handed out before are left as they are.
    static void reset();
};

// One camera. The same object is handed out for a position until
// CameraHardware::reset(). Configuration (torch, frame rate) needs the lock.
// Main loop only.
class CaptureDevice {
public:
    // The back camera, else the front one; nullptr without a camera.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();
    // nullptr when that camera does not exist.
    static std::shared_ptr<CaptureDevice> device(CameraPosition position);

    CameraPosition position() const { return position_; }
    std::string uniqueId() const;

    bool hasTorch() const;
    bool isTorchModeSupported(TorchMode mode) const;
    // False (with the reason) when the camera is gone or access is refused.
    bool lockForConfiguration(std::string* error = nullptr);
    void unlockForConfiguration() { locked_ = false; }
    bool isLocked() const { return locked_; }
    // False without the lock or for an unsupported mode.
    bool setTorchMode(TorchMode mode);
    TorchMode torchMode() const { return torch_; }
    // Frames closer together than this are not delivered (0: no limit).
    bool setActiveVideoMinFrameDuration(TimeInterval seconds);
    TimeInterval activeVideoMinFrameDuration() const { return minFrameDuration_; }

    explicit CaptureDevice(CameraPosition position) : position_(position) {}

private:
    CameraPosition position_;
    bool locked_ = false;
    TorchMode torch_ = TorchMode::Off;
    TimeInterval minFrameDuration_ = 0;
};

}  // namespace platform
