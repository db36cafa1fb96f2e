#include "app/contacts/kept_sql_file.h"

#include <sys/stat.h>

bool KeptSqlFile::identify(const std::string& path, Identity& out) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    out = Identity{info.st_dev, info.st_ino};
    return true;
}

SqlFile* KeptSqlFile::at(const std::string& path) {
    if (path.empty()) return nullptr;
    // The kept connection holds its file open, so no other file can take
    // its inode number while it is kept: the same identity is the same file.
    Identity now;
    if (file_ && path == path_ && identify(path, now) && now == identity_) {
        // A call that ended without its commit (it threw) is undone, as its
        // own connection's closing would have undone it.
        if (file_->inTransaction()) file_->exec("ROLLBACK");
        return file_.get();
    }
    close();
    file_ = SqlFile::open(path);
    if (!file_) return nullptr;
    if (!identify(path, identity_)) {
        file_.reset();
        return nullptr;
    }
    path_ = path;
    setUp_(*file_);
    return file_.get();
}

void KeptSqlFile::close() {
    file_.reset();
    path_.clear();
    identity_ = {};
}
