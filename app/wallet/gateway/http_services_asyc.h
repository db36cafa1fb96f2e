#pragma once

#include <string>

// The gateway client for the page's bridge calls, which wait for the reply:
// one POST of a JSON body, run to its end before returning. Returns the
// reply as UTF-8 text, "" when no reply text came (any failure, no network
// included). Never on the main thread: the bridge calls it from the page's
// script thread.
class HttpServicesAsyc {
public:
    static std::string doGet(const std::string& url, const std::string& body);

    HttpServicesAsyc() = delete;
};
