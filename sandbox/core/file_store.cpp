/*
 * Stores files in one folder under random names, with a database row for each that holds its
 * content type, kind and owner. Lookups start from the row and build the disk path from the name
 * found there, so a file without a row is never served.
 */
#include "sandbox/core/file_store.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/crypto/hex.h"
#include "platform/crypto/random_bytes.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"

namespace fs = std::filesystem;

namespace sandbox {

namespace {

// Accepts 1 to 8 letters or digits, so "png" passes while "tar.gz" or a slash does not.
bool plainExtension(std::string_view extension) {
    if (extension.empty() || extension.size() > 8) return false;
    for (unsigned char c : extension)
        if (!std::isalnum(c)) return false;
    return true;
}

}  // namespace

FileStore::FileStore(Database& db, std::string folder) : db_(db), folder_(std::move(folder)) {
    std::error_code ignored;
    // A failure here surfaces later, when store cannot write and returns nullopt.
    fs::create_directories(folder_, ignored);
    db_.exec(
        "CREATE TABLE IF NOT EXISTS files (name TEXT PRIMARY KEY, content_type TEXT NOT NULL, kind TEXT NOT NULL, "
        "owner INTEGER, size INTEGER NOT NULL, created TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
}

std::optional<std::string> FileStore::store(std::string_view bytes, std::string_view extension,
                                            std::string_view contentType, std::string_view kind,
                                            std::optional<long long> owner) {
    auto random = platform::randomBytes(16);
    if (!random) return std::nullopt;
    // Sixteen random bytes give 32 hex digits; with "png" the name has 36 characters.
    std::string name = platform::hexEncode(*random);
    if (plainExtension(extension)) name.append(1, '.').append(extension);
    // The file is written before its row, so a listed name has had its bytes on disk from the
    // start.
    if (!platform::writeFileAtomically(folder_ + "/" + name, bytes, 0600)) return std::nullopt;
    // A missing owner is bound as NULL, which "owner = ?" in removeOwned never matches.
    db_.run("INSERT INTO files (name, content_type, kind, owner, size) VALUES (?, ?, ?, ?, ?)",
            {name, std::string(contentType), std::string(kind),
             owner ? Database::Param(*owner) : Database::Param(nullptr), static_cast<long long>(bytes.size())});
    return std::string(kFolder) + name;
}

void FileStore::removeOwned(std::string_view kind, long long owner) {
    for (const auto& row : db_.query("SELECT name FROM files WHERE kind = ? AND owner = ?", {std::string(kind), owner})) {
        std::error_code ignored;
        // A file already gone does not stop the loop; the rows are deleted afterwards in one
        // statement.
        if (row[0]) fs::remove(folder_ + "/" + *row[0], ignored);
    }
    db_.run("DELETE FROM files WHERE kind = ? AND owner = ?", {std::string(kind), owner});
}

void FileStore::remove(std::string_view name) {
    auto rows = db_.query("SELECT name FROM files WHERE name = ?", {std::string(name)});
    // An unlisted name ends here, before the disk is touched.
    if (rows.empty() || !rows[0][0]) return;
    std::error_code ignored;
    fs::remove(folder_ + "/" + *rows[0][0], ignored);
    db_.run("DELETE FROM files WHERE name = ?", {std::string(name)});
}

std::optional<FileStore::File> FileStore::read(std::string_view name) const {
    auto rows = db_.query("SELECT name, content_type FROM files WHERE name = ?", {std::string(name)});
    if (rows.empty() || !rows[0][0]) return std::nullopt;
    auto bytes = platform::readFile(folder_ + "/" + *rows[0][0]);
    // A row whose file cannot be read counts as not found, just like a missing row.
    if (!bytes) return std::nullopt;
    return File{std::move(*bytes), rows[0][1].value_or("application/octet-stream")};
}

bool FileStore::has(std::string_view name) const {
    auto rows = db_.query("SELECT name FROM files WHERE name = ?", {std::string(name)});
    std::error_code ignored;
    return !rows.empty() && rows[0][0] && fs::is_regular_file(folder_ + "/" + *rows[0][0], ignored);
}

}  // namespace sandbox
