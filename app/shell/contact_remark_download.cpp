/*
 * Fetches the user's contact remark database from the city server and swaps it in for the local
 * file. requestBuddyInfo asks for the address, downLoadDBFile transfers the bytes, and
 * replaceRemarkFile writes them beside the target, checks them and renames them into place. The
 * old file stays where it is until that rename, so a failure before it costs only the download.
 * Whichever step ends the work hands its Outcome to finish, which informs the caller.
 */
#include "app/shell/contact_remark_download.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/store/atomic_file.h"
#include "platform/text/percent_escape.h"
#include "platform/text/uuid.h"

namespace fs = std::filesystem;

namespace {

void finish(const ContactRemarkDownload::Completion& completion, ContactRemarkDownload::Outcome outcome) {
    if (outcome != ContactRemarkDownload::Outcome::Replaced)
        platform::logInfo(std::string("contact remarks: the remark file stays as it was (") + toString(outcome) + ")");
    // The completion may be empty; the outcome is then at most logged.
    if (completion) completion(outcome);
}

// The files SQLite keeps beside a database.
void removeSideFiles(const std::string& path) {
    // The error_code overload keeps a failed removal from throwing; the result is dropped, since
    // these files are often not there at all.
    std::error_code ignored;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(path + suffix, ignored);
}

void removeWithSideFiles(const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    removeSideFiles(path);
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

}  // namespace

const char* toString(ContactRemarkDownload::Outcome outcome) {
    using O = ContactRemarkDownload::Outcome;
    switch (outcome) {
        case O::Replaced: return "replaced";
        case O::NoFileName: return "no usable file name";
        case O::NoReply: return "no reply";
        case O::RequestFailed: return "request failed";
        case O::AddressRefused: return "address refused";
        case O::TransferFailed: return "transfer failed";
        case O::BadStatus: return "bad status";
        case O::Empty: return "empty";
        case O::NotDatabase: return "not a database";
        case O::Corrupt: return "corrupt";
        case O::WriteFailed: return "write failed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new outcome lacks its text.
    return "?";
}

void ContactRemarkDownload::requestBuddyInfo(Completion completion) {
    const std::string userid = UserUtils::userInfo().userid.value_or("");
    // The path is fixed before the request and carried through both callbacks, so a change of user
    // in the meantime cannot send the download to another user's file.
    const std::string path = ChatDBManager::getChatDBManager().getChatModelUrl();
    // Here the completion runs before this method returns; after a request it runs from the
    // reply's callback.
    if (path.empty()) {
        platform::logWarning("contact remarks: the user id names no file; nothing is fetched");
        return finish(completion, Outcome::NoFileName);
    }
    CityServer::post(CityAccount::getremarkByUserId(userid), [path, completion](std::optional<std::string> body) {
        if (!body) return finish(completion, Outcome::NoReply);
        CityServerReply reply = CityServerReply::parse(*body);
        if (!reply.succeeded(CityAccount::kGetremark.test)) {
            platform::logInfo("获取失败");
            return finish(completion, Outcome::RequestFailed);
        }
        // An address that fileAddress does not accept ends the work before any download is
        // started.
        auto address = CityServer::fileAddress(reply.text("model.url"));
        if (!address) return finish(completion, Outcome::AddressRefused);
        downLoadDBFile(*address, path, completion);
    });
}

void ContactRemarkDownload::downLoadDBFile(const std::string& address, const std::string& path, Completion completion) {
    platform::logInfo("contact remarks: downloading " + address);
    platform::HttpClient::shared().send(
        platform::HttpRequest::get(address), [path, completion](platform::HttpResult result) {
            // Must come before the status test: a failed transfer is described by its error, and
            // the response is read only after this.
            if (!result.ok()) {
                platform::logError("接受失败    error " + result.error->message);
                return finish(completion, Outcome::TransferFailed);
            }
            // Only 200 will do: the body of an error page, or the part sent with a 206, is not the
            // whole database.
            if (result.response->status != 200) {
                platform::logWarning("contact remarks: the download answered status " +
                                     std::to_string(result.response->status));
                return finish(completion, Outcome::BadStatus);
            }
            finish(completion, replaceRemarkFile(path, result.response->body));
        });
}

ContactRemarkDownload::Outcome ContactRemarkDownload::replaceRemarkFile(const std::string& path,
                                                                       std::string_view bytes) {
    if (bytes.empty()) return Outcome::Empty;
    // Cheap test before the disk is touched. The view's substr shortens its length to what is
    // there, so a download shorter than the header compares unequal and is turned away.
    if (bytes.substr(0, kSQLiteHeader.size()) != kSQLiteHeader) return Outcome::NotDatabase;

    const fs::path target(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        platform::logError("contact remarks: cannot create " + target.parent_path().string() + ": " + ec.message());
        return Outcome::WriteFailed;
    }
    // Beside the target, so the rename stays on one file system; a name of
    // its own, so no journal of another file can apply to it.
    const std::string temp =
        (target.parent_path() / ("." + target.filename().string() + "." + platform::uuidString() + ".download"))
            .string();
    // A failed write may leave something behind, so the temporary name is cleared as well.
    if (!platform::writeFileAtomically(temp, bytes)) {
        platform::logError("contact remarks: cannot write " + temp);
        removeWithSideFiles(temp);
        return Outcome::WriteFailed;
    }
    // The check runs on the temporary file, so a damaged download never takes the target's name.
    if (!passesQuickCheck(temp)) {
        removeWithSideFiles(temp);
        return Outcome::Corrupt;
    }
    // The store's kept connection writes its log back into the old file and
    // lets it go: no log of the old file is left to be read into the new one,
    // and the store's next call reads the new file.
    ChatDBManager::closeRemarkFile();
    fs::rename(temp, target, ec);
    // If the rename fails, the old file is still in place with any side files it has, because
    // those are removed only after success.
    if (ec) {
        platform::logError("contact remarks: cannot put the new file in place: " + ec.message());
        removeWithSideFiles(temp);
        return Outcome::WriteFailed;
    }
    // A journal left by the replaced file would otherwise be played into the
    // new one at its next opening.
    removeSideFiles(path);
    // The rename has taken the temporary file itself away, so only side files could remain under
    // its name.
    removeSideFiles(temp);
    return Outcome::Replaced;
}

// Opens the file read-only and has SQLite examine its structure; true only for a clean single
// "ok". With immutable=1 SQLite takes the file as unchanging, so it uses no locks and looks for no
// journal or log beside it.
bool ContactRemarkDownload::passesQuickCheck(const std::string& path) {
    sqlite3* raw = nullptr;
    // Every byte of the path but letters, digits, "-", "." and "_" escaped
    // (SQLite decodes them), so "?", "#" or "%" in a folder cannot start the
    // URI's query.
    const std::string uri = "file:" + platform::escapeFormValue(path) + "?mode=ro&immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // SQLite usually returns a handle even when opening fails, and it must still be closed, so it
    // gets its owner before rc is tested.
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    if (rc != SQLITE_OK) {
        platform::logWarning("contact remarks: the download does not open as a database");
        return false;
    }
    // The file's schema comes from a download, so its triggers and views are switched off and its
    // functions restricted before the first statement is prepared. The results are not checked: a
    // library that does not know an option returns an error and the check goes on.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_stmt* rawStmt = nullptr;
    if (sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &rawStmt, nullptr) != SQLITE_OK) {
        platform::logWarning(std::string("contact remarks: the download is not a usable database: ") +
                             sqlite3_errmsg(raw));
        return false;
    }
    // Declared after db and so destroyed before it: sqlite3_close refuses to close a connection
    // that still has an unfinalized statement.
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(rawStmt);
    // A sound file answers exactly one row, "ok"; anything else lists faults.
    int rows = 0;
    bool ok = false;
    // One row "ok" and then SQLITE_DONE leaves ok true. A fault in the first row, or any second
    // row, makes ok false and leaves the loop with rc still SQLITE_ROW.
    while ((rc = sqlite3_step(rawStmt)) == SQLITE_ROW) {
        ++rows;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(rawStmt, 0));
        ok = rows == 1 && text && std::string_view(text) == "ok";
        if (!ok) break;
    }
    // SQLITE_ROW passes here because it means the loop stopped at a reported fault, which is
    // logged below; any other code is an error of the check itself.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        platform::logWarning(std::string("contact remarks: the integrity check failed: ") + sqlite3_errmsg(raw));
        return false;
    }
    if (!ok) platform::logWarning("contact remarks: the download fails the integrity check");
    // No row at all also gives false, since ok is never set.
    return ok && rc == SQLITE_DONE;
}
