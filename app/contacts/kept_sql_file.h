#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "app/contacts/sql_file.h"

// A connection kept open from one call to the next, for the file that lies
// at the caller's path at the moment of each call: when the path names
// another file (another user's, or one replaced or removed since), the old
// connection is closed and the file there opened anew. Opening a file,
// setting it up and preparing its statements cost more than most calls.
class KeptSqlFile {
public:
    // Runs on each connection as it is opened.
    using SetUp = void (*)(SqlFile&);
    explicit KeptSqlFile(SetUp setUp) : setUp_(setUp) {}

    // The connection to the file at `path` now; null when the path is empty
    // (the kept connection stays as it is) or the file cannot be opened.
    SqlFile* at(const std::string& path);
    // Closes the connection: SQLite writes its journal back into the file
    // and removes it, so the file can be replaced or removed whole.
    void close();

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static bool identify(const std::string& path, Identity& out);

    SetUp setUp_;
    std::string path_;
    Identity identity_;
    std::unique_ptr<SqlFile> file_;
};
