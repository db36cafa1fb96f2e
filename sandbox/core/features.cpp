/*
 * Includes the feature list twice, first to declare each install function in its namespace, then
 * to call them in list order.
 */
#include "sandbox/core/installer.h"

namespace sandbox {

#define SANDBOX_FEATURE(folder, function) \
    namespace folder {                    \
    void function(Installer& installer);  \
    }
#include "sandbox/features.def"
#undef SANDBOX_FEATURE

void installFeatures(Installer& installer) {
#define SANDBOX_FEATURE(folder, function) folder::function(installer);
#include "sandbox/features.def"
#undef SANDBOX_FEATURE
}

}  // namespace sandbox
