#pragma once

#include <string>

// A recorder channel handed to the live screen.
struct GKDvrObj {
    std::string dvr_name;     // the recorder's name
    std::string dvrid;        // the recorder's number
    std::string channelid;    // the channel number as decimal text
    std::string channeldesc;  // the channel's description (the camera page leaves it empty)

    // "dvr_name=… dvrid=… channelid=… channeldesc=…", for the log.
    std::string description() const {
        return "dvr_name=" + dvr_name + " dvrid=" + dvrid + " channelid=" + channelid + " channeldesc=" + channeldesc;
    }
};
