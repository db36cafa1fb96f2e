// The framework API server's road videos ("/zk-inf"): a road's videos, a
// city's videos, and the clips themselves. Three 4-second clips of the
// moving test picture (H.264 in MP4) are made at start when their files are
// missing, each under a random name in the file store; a video is listed
// only while its clip is there.
//
// Seeded in "0571": two videos of 文一路 (R7, followed by 林晓 as
// "上班路") and one of the similar road R14.
#include <atomic>
#include <exception>
#include <thread>
#include <memory>
#include <string>

#include "platform/log/log.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"
#include "sandbox/fw/framework_api.h"
#include "sandbox/fw/road_videos.h"
#include "sandbox/fw/signature.h"
#include "sandbox/video/mp4_writer.h"

namespace sandbox::fw {

namespace {

using platform::Value;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS fw_road_videos (
    id INTEGER PRIMARY KEY,
    city TEXT NOT NULL,
    road TEXT NOT NULL,
    name TEXT NOT NULL,
    coor TEXT NOT NULL,
    file TEXT
);
)";

constexpr std::string_view kFilesPath = "/zk-inf/files/";
constexpr const char* kFileKind = "road-video";
constexpr double kClipSeconds = 4;
// Small and slow: a clip takes little time to make and little room.
constexpr Mp4Track kClipTrack{160, 120, 5};

std::string fileAddress(const std::string& origin, const std::string& name) {
    return origin + "/fw" + std::string(kFilesPath) + name;
}

Value videosWhere(Context& context, const std::string& origin, const char* column, const std::string& key) {
    Value videos = Value::array();
    for (const auto& row : context.db.query(std::string("SELECT name, coor, file FROM fw_road_videos WHERE ") + column +
                                                " = ? AND file IS NOT NULL ORDER BY id",
                                            {key}))
        if (context.files.has(*row[2]))
            videos.push(Value::object({{"name", row[0].value_or("")},
                                       {"videoUrl", fileAddress(origin, *row[2])},
                                       {"coor", row[1].value_or("")}}));
    return videos;
}

Reply oneRoad(const Request& request, Context& context, const Signer&) {
    const std::string code = request.text("roadcode");
    if (code.empty()) return refused(kMissingField);
    return answered(roadVideos(context, request.origin, code));
}

Reply cityVideos(const Request& request, Context& context, const Signer&) {
    const std::string city = request.text("citycode");
    if (city.empty()) return refused(kMissingField);
    return answered(videosWhere(context, request.origin, "city", city));
}

// The clips are open to anyone who has an address, as the files of the
// other servers are; a name not in the list finds nothing.
Reply clip(const Request& request, Context& context) {
    const std::string name = request.path.substr(kFilesPath.size());
    if (!context.db.scalar("SELECT 1 FROM fw_road_videos WHERE file = ?", {name})) return Reply::text(404, "not found");
    auto file = context.files.read(name);
    if (!file) return Reply::text(404, "not found");
    return Reply::file(std::move(file->bytes), std::move(file->contentType));
}

void seedVideos(Context& context) {
    const struct {
        const char* road;
        const char* name;
    } videos[] = {{"R7", "文一路 东段"}, {"R7", "文一路 西段"}, {"R14", "路口实况"}};
    for (const auto& video : videos)
        if (auto point = roadMiddlePoint(context, video.road))
            context.db.run("INSERT INTO fw_road_videos (city, road, name, coor) VALUES ('0571', ?, ?, ?)",
                           {std::string(video.road), std::string(video.name), *point});
}

// Makes the clip of every video whose file is missing, on a thread of its
// own with its own connection, so the sandbox serves at once; a video shows
// up in the lists as soon as its clip is stored. Stopping the sandbox waits
// for the clip being made.
class ClipMaker {
public:
    ClipMaker(std::string database, std::string folder)
        : thread_([this, database = std::move(database), folder = std::move(folder)] { run(database, folder); }) {}
    ~ClipMaker() {
        stop_ = true;
        thread_.join();
    }

private:
    void run(const std::string& database, const std::string& folder) {
        try {
            Database db(database);
            FileStore files(db, folder);
            const std::string scratch = folder + "/road-video.partial.mp4";
            for (const auto& row : db.query("SELECT id, road, file FROM fw_road_videos ORDER BY id")) {
                if (stop_) return;
                if (row[2] && files.has(*row[2])) continue;
                std::string why;
                auto bytes = testPictureClip(row[1].value_or("") + " #" + row[0].value_or(""), kClipSeconds,
                                             kClipTrack, scratch, &why);
                if (!bytes) {
                    platform::logError("sandbox: a road video was not made: " + why);
                    continue;
                }
                auto path = files.store(*bytes, "mp4", "video/mp4", kFileKind);
                if (!path) continue;
                if (row[2]) files.remove(*row[2]);
                db.run("UPDATE fw_road_videos SET file = ? WHERE id = ?",
                       {path->substr(FileStore::kFolder.size()), row[0].value_or("")});
            }
        } catch (const std::exception& error) {
            platform::logError(std::string("sandbox: the road videos were not made: ") + error.what());
        }
    }

    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

std::shared_ptr<void> makeMissingClips(Context& context) {
    return std::make_shared<ClipMaker>(context.db.path(), context.files.folder());
}

}  // namespace

Value roadVideos(Context& context, const std::string& origin, const std::string& roadCode) {
    return videosWhere(context, origin, "road", roadCode);
}

void installRoadVideos(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedVideos);
    installer.agent(makeMissingClips);
    auto& routes = installer.routes(ServerId::Framework);
    routes.get(std::string(kInf) + "/video/one", bySigner(oneRoad));
    routes.get(std::string(kInf) + "/video/list", bySigner(cityVideos));
    routes.getBelow(std::string(kFilesPath), clip);
}

}  // namespace sandbox::fw
