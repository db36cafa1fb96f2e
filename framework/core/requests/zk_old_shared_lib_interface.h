#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value/value.h"

// The older layer to the framework API server (class operations only). It
// signs as the newer layer does, with the account and password of the old
// store's account type (ZKOldSharedInterface), and answers the result
// dictionary of ZKOldLibErrorList. Everything runs synchronously on the
// calling thread: the POST, the upload and the download first probe the
// network (up to 10 s) and answer none when it is down.
class ZKOldSharedLibInterface {
public:
    ZKOldSharedLibInterface() = delete;

    static constexpr double kTimeoutSeconds = 15;
    static constexpr double kProbeSeconds = 10;
    static constexpr const char* kBoundary = "0xKhTmLbOuNdArY";

    static std::optional<std::string> getMD5(const std::optional<std::string>& text);
    // A probe of the "frameworkProbeAddress" answered; a radio that is down
    // answers false at once.
    static bool isNetworkExist();

    // `base` carries the context path ("http://host:60002/zk-vimbo").
    static platform::Value requestFromServers(const std::optional<std::string>& base,
                                              const std::optional<std::string>& method, std::int32_t accountType,
                                              const std::optional<std::string>& query);
    static std::optional<platform::Value> postToServers(const std::optional<std::string>& base,
                                                        const std::optional<std::string>& method,
                                                        std::int32_t accountType, const platform::Value& body);
    static std::optional<platform::Value> upLoadImageToServers(const std::optional<std::string>& base,
                                                               const std::optional<std::string>& method,
                                                               std::int32_t accountType,
                                                               const std::optional<std::string>& picFilePath,
                                                               const std::optional<std::string>& picFileName);
    // A file name with CR, LF or a quote would end the part's header: "000001".
    static platform::Value postRequestWithURL(const std::string& escapedUrl,
                                              const std::optional<std::string>& picFilePath,
                                              const std::optional<std::string>& picFileName);
    // Replaces the local file atomically with the picture as PNG.
    static std::optional<platform::Value> downLoadImageFromServer(const std::optional<std::string>& base,
                                                                  const std::optional<std::string>& picPath,
                                                                  const std::optional<std::string>& storePath);
    // Replaces the file atomically with the text.
    static platform::Value saveToTXTFromNSString(const std::optional<std::string>& text,
                                                 const std::optional<std::string>& storePath);
};
