#pragma once

namespace zk {

// The framework's build identification, as the loader sees it.
const char* libraryVersion();

}  // namespace zk
