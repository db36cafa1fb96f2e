/*
 * Compares the header values with strings built from the port, so a port outside 1 to 65535
 * matches nothing and refuses the request.
 */
#include "platform/ui/view_server/request_origin.h"

namespace ui {

bool isOwnRequest(int port, const std::vector<std::string>& hosts, const std::vector<std::string>& origins) {
    if (port <= 0 || port > 65535) return false;
    const std::string host = "127.0.0.1:" + std::to_string(port);
    if (hosts.size() != 1 || hosts.front() != host) return false;
    if (origins.empty()) return true;
    return origins.size() == 1 && origins.front() == "http://" + host;
}

}  // namespace ui
