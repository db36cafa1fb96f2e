/*
 * Serves the application's requests for the user's cars and for one car's violations. A violation
 * request goes to a backend if one is set; otherwise it passes the login and plate checks, then
 * today's cached list, and only then starts a detached worker that queries the server. Refusals
 * and cache hits are reported directly, while worker and backend results are moved to the main run
 * loop. The object must be owned by a shared_ptr, because pending work holds it through
 * shared_from_this.
 */
#include "framework/violations/zk_illegal_shared_object.h"

#include <thread>

#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/violations/plate_text.h"
#include "framework/violations/zk_illegal_server_object.h"
#include "framework/violations/zk_violation_stores.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/utf16.h"

namespace {

constexpr unsigned kLogType = 99;

// Guards backendSlot(), which all instances share; the delegate has its own per-object mutex.
std::mutex& backendMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<ZKIllegalSharedObject::Backend>& backendSlot() {
    static std::shared_ptr<ZKIllegalSharedObject::Backend> backend;
    return backend;
}

// Returns a copy of the pointer, so a backend in use stays alive even if setBackend replaces it
// during the call.
std::shared_ptr<ZKIllegalSharedObject::Backend> currentBackend() {
    std::lock_guard lock(backendMutex());
    return backendSlot();
}

void log(const char* text) { ZKSharedLogObject::printfLogInfo(text, kLogType); }

}  // namespace

void ZKIllegalSharedObject::setBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard lock(backendMutex());
    backendSlot() = std::move(backend);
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
    if (auto backend = currentBackend()) return backend->userCarList();
    const auto account = ZKUserLocalObject::getCurrentUserAccount();
    if (zk::isNullText(account)) {
        log("Lumetra：用户帐号不存在");
        return std::nullopt;
    }
    // No list means there is no usable session; a signed-in account without stored cars gives an
    // empty list instead.
    if (!ZKUserLocalObject::getUserLoginState()) return std::nullopt;
    return ZKUserCarLocalObject::getUserCarListByUserAccount(account);
}

void ZKIllegalSharedObject::report(std::shared_ptr<const ZKIllegalAttrListObject> list) {
    // delegate() has released mutex_ by the time the callback runs, so a delegate may call
    // setDelegate from inside it without deadlock.
    if (auto d = delegate()) d->ZKIllegalSharedObject_carIllegalList(std::move(list));
}

void ZKIllegalSharedObject::reportOnMain(std::shared_ptr<const ZKIllegalAttrListObject> list) {
    auto& loop = platform::RunLoop::main();
    if (loop.isLoopThread()) return report(std::move(list));
    loop.post([self = shared_from_this(), list = std::move(list)]() mutable { self->report(std::move(list)); });
}

void ZKIllegalSharedObject::getCarIllegalListByPlate(const std::string& plate) {
    if (auto backend = currentBackend()) {
        backend->carIllegalList(plate, [self = shared_from_this()](std::shared_ptr<const ZKIllegalAttrListObject> list) {
            self->reportOnMain(std::move(list));
        });
        return;
    }
    if (!ZKUserLocalObject::getUserLoginState()) {
        log("Lumetra：用户未登录");
        // report() does not change threads, so this method has to be called on the main thread for
        // the delegate to hear refusals and cache hits there.
        return report(nullptr);
    }
    if (zk::isNullText(plate)) {
        log("Lumetra：输入的车牌号码非法");
        return report(nullptr);
    }
    const std::string normal = zk::plate::normalised(plate);
    // The length is in UTF-16 units, not bytes: 浙A12345 counts 7 but takes 9 bytes in UTF-8.
    if (platform::utf16Length(normal) != 7) {
        log("Lumetra：输入的车牌号码长度不符合要求");
        return report(nullptr);
    }
    auto cached = ZKIllegalLocalObject::getIllegalInfoByPlate(normal);
    // An empty plate means nothing usable was stored, and a list from another day is queried
    // again. The worker does not store what it fetches, so the cache is filled through
    // setIllegalInfoByPlate elsewhere.
    if (!cached.plate.empty() && cached.date == ZKIllegalServerObject::today())
        return report(std::make_shared<const ZKIllegalAttrListObject>(std::move(cached)));
    // Nobody joins this thread, so it must own what it uses: a reference to the service and a copy
    // of the plate.
    std::thread([self = shared_from_this(), normal] { self->requestCarIllegalInfoThread(normal); }).detach();
}

void ZKIllegalSharedObject::requestCarIllegalInfoThread(const std::string& plate) {
    const auto account = ZKUserLocalObject::getCurrentUserAccount();
    if (zk::isNullText(account)) {
        log("Lumetra：用户帐号不存在");
        return reportOnMain(nullptr);
    }
    const auto cars = ZKUserCarLocalObject::getUserCarListByUserAccount(account);
    if (cars.empty()) {
        log("Lumetra：不存在车辆信息");
        return reportOnMain(nullptr);
    }
    for (const auto& car : cars) {
        // The stored parts are joined as they are and compared with the normalised plate, so they
        // must already be in normal form. The first match supplies the engine and cjh values for
        // the query.
        if (car->fullPlate() != plate) continue;
        auto list = ZKIllegalServerObject::getIllegalInfo(plate, ZKIllegalServerObject::kPlateType, car->engine, car->cjh);
        return reportOnMain(std::make_shared<const ZKIllegalAttrListObject>(std::move(list)));
    }
    log("Lumetra：未找到车牌号对应的车辆信息");
    reportOnMain(nullptr);
}
