/*
 * Keeps one mutex-guarded set of gateway settings for the process. Each access takes the lock for
 * its whole work and getters return copies, so a reader never sees a new host with an old port.
 */
#include "app/wallet/gateway/global.h"

#include <mutex>

#include "platform/log/redactor.h"

namespace {

struct Params {
    std::mutex mutex;
    std::string host;
    int port = 0;
    std::string md5Key;
};

Params& params() {
    static Params kept;
    return kept;
}

}  // namespace

void Global::setParams(std::string host, int port, std::string md5Key) {
    // Registered before the key is stored, so no getter can hand out a key the redactor has not
    // been given. An empty key is not registered.
    if (!md5Key.empty()) platform::Redactor::shared().registerSecret(md5Key);
    auto& p = params();
    std::lock_guard lock(p.mutex);
    p.host = std::move(host);
    p.port = port;
    p.md5Key = std::move(md5Key);
}

std::string Global::getPaymentUrl(const std::string& name) {
    auto& p = params();
    std::lock_guard lock(p.mutex);
    return "http://" + p.host + ":" + std::to_string(p.port) + "/paymd-manager-web/service/" + name;
}

std::string Global::getPlatMd5Key() {
    auto& p = params();
    std::lock_guard lock(p.mutex);
    return p.md5Key;
}

bool Global::initalizeParamIsValid() {
    auto& p = params();
    std::lock_guard lock(p.mutex);
    return !p.host.empty() && p.port != 0 && !p.md5Key.empty();
}
