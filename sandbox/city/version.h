#pragma once

#include <string>

namespace sandbox {
class Database;
}

namespace sandbox::city {

// The application version the city server announces: the newest version,
// the lowest it still accepts and the download address. Seeded from the
// application's Info.json, so a fresh sandbox never asks for an update;
// changed by editing the "meta" rows "version.newest", "version.lowest",
// "version.url".
struct AnnouncedVersion {
    std::string newest;
    std::string lowest;
    std::string url;
};
AnnouncedVersion announcedVersion(Database& db);

}  // namespace sandbox::city
