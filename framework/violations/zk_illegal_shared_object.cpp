#include "framework/violations/zk_illegal_shared_object.h"

#include "platform/log/log.h"

namespace {

std::mutex& backendMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ZKIllegalSharedObject::Backend>& backendSlot() {
    static std::shared_ptr<ZKIllegalSharedObject::Backend> backend;
    return backend;
}

bool& notBuiltLogged() {
    static bool logged = false;
    return logged;
}

std::shared_ptr<ZKIllegalSharedObject::Backend> currentBackend() {
    std::lock_guard lock(backendMutex());
    auto backend = backendSlot();
    if (!backend && !notBuiltLogged()) {
        notBuiltLogged() = true;
        platform::logInfo("ZKIllegalSharedObject: the violation service is not built yet: no cars");
    }
    return backend;
}

}  // namespace

void ZKIllegalSharedObject::setBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard lock(backendMutex());
    backendSlot() = std::move(backend);
    notBuiltLogged() = false;
}

std::shared_ptr<ZKIllegalSharedObjectDelegata> ZKIllegalSharedObject::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void ZKIllegalSharedObject::setDelegate(std::weak_ptr<ZKIllegalSharedObjectDelegata> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::optional<ZKIllegalSharedObject::Cars> ZKIllegalSharedObject::getUserCarList() {
    auto backend = currentBackend();
    if (!backend) return std::nullopt;
    return backend->userCarList();
}

void ZKIllegalSharedObject::getCarIllegalListByPlate(const std::string& plate) {
    auto backend = currentBackend();
    if (!backend) return;
    backend->carIllegalList(plate, [self = shared_from_this()](std::shared_ptr<const ZKIllegalAttrListObject> list) {
        if (auto d = self->delegate()) d->ZKIllegalSharedObject_carIllegalList(std::move(list));
    });
}
