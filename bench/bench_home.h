// A bench program's own home: a fresh folder below /tmp that the program's
// sandbox and settings are set up on, removed with all it holds at the end.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "platform/bundle/settings.h"
#include "platform/store/sandbox.h"

namespace benchtool {

struct BenchHome {
    std::string path;
    BenchHome() {
        char pattern[] = "/tmp/vimbo-bench-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "/tmp";
        const char* argv[] = {"bench", "--home", path.c_str()};
        platform::Sandbox::setUp(3, argv);
        platform::Settings::shared().reload();
    }
    ~BenchHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
};

}  // namespace benchtool
