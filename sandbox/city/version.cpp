/*
 * Announces an application version to clients that hold a valid token. Seeding copies the version
 * from the resource folder's Info.json into the meta table, and each getversion request reads the
 * rows again through announcedVersion, so an edited row shows in the next reply.
 */
#include "sandbox/city/version.h"

#include "platform/store/atomic_file.h"
#include "platform/value/value.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr const char* kFallbackVersion = "1.0.0";

// A missing row and a NULL value both read as an empty string.
std::string meta(Database& db, const char* key) {
    return db.scalar("SELECT value FROM meta WHERE key = ?", {std::string(key)}).value_or("");
}

// Falls back to "1.0.0" when Info.json cannot be read, does not parse or yields an empty version.
std::string shippedVersion(const std::string& resourceDir) {
    auto text = platform::readFile(resourceDir + "/Info.json");
    if (!text) return kFallbackVersion;
    auto info = platform::Value::parseJSON(*text);
    if (!info) return kFallbackVersion;
    std::string version = (*info)["CFBundleShortVersionString"].stringValue();
    return version.empty() ? kFallbackVersion : version;
}

// "getversion": after an automatic login. A token that signs nobody in gets
// "flag" 0, which sends the application back to its entry page.
Reply getversion(const Request& request, Context& context) {
    auto token = request.field("model.myinvitation");
    if (!token) return Reply::json(failure(missingField("model.myinvitation")));
    platform::Value reply = success();
    // A token that matches nobody still answers with result "0"; the flag alone tells the two
    // outcomes apart.
    if (!residentByToken(context.db, *token)) {
        reply.set("flag", "0");
        reply.set("message", "登录已失效，请重新登录");
        return Reply::json(reply);
    }
    const AnnouncedVersion version = announcedVersion(context.db);
    reply.set("flag", "1");
    reply.set("versionno", version.newest);
    reply.set("lowestversionno", version.lowest);
    reply.set("url", version.url);
    return Reply::json(reply);
}

}  // namespace

AnnouncedVersion announcedVersion(Database& db) {
    // The order must follow the struct's fields: newest, lowest, url.
    return {meta(db, "version.newest"), meta(db, "version.lowest"), meta(db, "version.url")};
}

void installVersion(Installer& installer) {
    installer.seed([](Context& context) {
        // Newest and lowest start out equal, for example both "1.0.0" after the fallback, and the
        // address starts empty.
        const std::string version = shippedVersion(context.resourceDir);
        for (const auto& [key, value] : {std::pair<const char*, std::string>{"version.newest", version},
                                         {"version.lowest", version},
                                         {"version.url", ""}})
            context.db.run("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", {std::string(key), value});
    });
    installer.city().operation(kWapUser, "getversion", getversion);
}

}  // namespace sandbox::city
