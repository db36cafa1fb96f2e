#pragma once

#include <string>

// A recorder's description; nothing creates one.
struct GKDevice {
    std::string svrname;
    std::string svrid;
    std::string status;
    std::string svrchns;
};
