#pragma once

#include <optional>
#include <string>

// The framework's front door for the application (class operations only):
// at launch the application hands over the speech service's application id
// and the map service's key, before any framework screen is shown. Both are
// kept in memory for the life of the process, never stored. Any thread.
class ZKPubSharedService {
public:
    ZKPubSharedService() = delete;

    // Replaces the stored speech-service application id.
    static void setZKSpeechKey(const std::optional<std::string>& appId);
    static std::optional<std::string> getZKSpeechKey();

    // Replaces the stored map key. The framework's map, search and
    // navigation services read it when each first creates its service
    // object, so a later change reaches none of them.
    static void setZKMapViewkey(const std::optional<std::string>& key);
    static std::optional<std::string> getZKMapViewKey();
};
