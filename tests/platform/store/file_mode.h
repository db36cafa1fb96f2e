#pragma once

#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

// The permission bits of a file (0 and a test failure when it is missing).
inline mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}
