#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

class Database;

// Files the sandbox serves: uploads, avatars, per-user remark databases.
// Each is kept under a random name in "<data>/files" and listed in the
// database; a download finds its file only through that list, so no path a
// client sends ever reaches the file system.
class FileStore {
public:
    // The folder below each file's name in the addresses ("/upload/").
    static constexpr std::string_view kFolder = "/upload/";

    FileStore(Database& db, std::string folder);

    // Stores the bytes; the path the replies carry ("/upload/<name>"), or
    // nullopt when the file could not be written. `extension` is kept only
    // when it is a short run of letters and digits.
    std::optional<std::string> store(std::string_view bytes, std::string_view extension,
                                     std::string_view contentType, std::string_view kind = "upload",
                                     std::optional<long long> owner = std::nullopt);
    // Removes the files of one kind and owner (an earlier remark database).
    void removeOwned(std::string_view kind, long long owner);
    // Removes one file by the name after kFolder (a deleted document).
    void remove(std::string_view name);

    struct File {
        std::string bytes;
        std::string contentType;
    };
    // The file named by the part of a path after kFolder.
    std::optional<File> read(std::string_view name) const;
    // Whether the file named so is listed and on the disk, without reading it.
    bool has(std::string_view name) const;

    const std::string& folder() const { return folder_; }

private:
    Database& db_;
    std::string folder_;
};

}  // namespace sandbox
