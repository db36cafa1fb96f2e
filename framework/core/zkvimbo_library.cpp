/*
 * Returns the library's fixed version text, a literal no caller may free.
 */
#include "framework/core/zkvimbo_library.h"

namespace zk {

const char* libraryVersion() { return "ZKVimbo 1.0"; }

}  // namespace zk
