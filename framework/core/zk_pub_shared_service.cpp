/*
 * Takes the application's keys, user account and settings and passes them to the framework's
 * stores. Setting up a user first logs the old one out and takes a new number, then fills in city
 * and position, stores the account in both generations' stores, and last starts a registration
 * thread. That thread reads the account back from the store, so the writes must come before the
 * start. Registrations owns the threads and uses the number to drop answers that come too late.
 */
#include "framework/core/zk_pub_shared_service.h"

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "framework/core/city/zk_city_local_object.h"
#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/log/zk_speech_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/core/users/zk_user_server_object.h"
#include "platform/log/log.h"
#include "platform/text/utf16.h"

namespace {

// Guards both keys below; they are read and written only while it is held.
std::mutex gKeysMutex;
std::optional<std::string> gSpeechKey;
std::optional<std::string> gMapKey;

// Set-ups are numbered. A registration writes the login states only while
// its set-up is the newest, checked and written under the same lock under
// which a set-up takes its number and marks the user logged out: an older
// account's late answer can never sign the newer one in.
class Registrations {
public:
    // Built on first use and destroyed at normal program exit, where the destructor waits for the
    // threads still running.
    static Registrations& shared() {
        static Registrations registrations;
        return registrations;
    }

    // Logging out and counting up form one step under the lock. An older registration writes
    // either before it, and is then overwritten with false, or after it, and then finds its number
    // outdated.
    std::uint64_t beginSetUp() {
        std::lock_guard lock(stateMutex_);
        ZKUserLocalObject::setUserLoginState(false);
        return ++setUp_;
    }

    std::uint64_t current() {
        std::lock_guard lock(stateMutex_);
        return setUp_;
    }

    // If set-up 1 answers after set-up 2 has begun, 1 is not 2 and its write is dropped. The write
    // runs with the mutex held, so it must not call beginSetUp, current or commitIf, which take
    // the same non-recursive mutex.
    void commitIf(std::uint64_t setUp, const std::function<void()>& write) {
        std::lock_guard lock(stateMutex_);
        if (setUp == setUp_) write();
    }

    void start(std::uint64_t setUp) {
        std::lock_guard lock(threadsMutex_);
        // The thread keeps a plain pointer to this object, which stays valid because the
        // destructor joins before the members go.
        threads_.emplace_back([this, setUp] { run(setUp); });
    }

    // The list is swapped out under the lock and joined outside it, so start is not held up by a
    // slow request. A thread started after the swap is left for the next call.
    void joinAll() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(threadsMutex_);
            threads.swap(threads_);
        }
        for (auto& thread : threads)
            if (thread.joinable()) thread.join();
    }

    // Destroying a std::thread that is still joinable would end the process, so the join has to
    // come first.
    ~Registrations() { joinAll(); }

    // An exception leaving a thread's function would terminate the process, so both handlers end
    // in a log line. No login state is written then, and the false set by beginSetUp stays.
    void run(std::uint64_t setUp) {
        try {
            ZKUserServerObject::userAnonymous(
                [this, setUp](const std::function<void()>& write) { commitIf(setUp, write); });
        } catch (const std::exception& failure) {
            platform::logError(std::string("zkServiceRegister faild: ") + typeid(failure).name() + "=" +
                               failure.what());
        } catch (...) {
            platform::logError("zkServiceRegister faild: unknown=");
        }
    }

private:
    Registrations() = default;
    std::mutex stateMutex_;
    std::uint64_t setUp_ = 0;
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

}  // namespace

void ZKPubSharedService::setZKSpeechKey(const std::optional<std::string>& appId) {
    {
        std::lock_guard lock(gKeysMutex);
        gSpeechKey = appId;
    }
    // Called after the lock is released, so a slow speech set-up does not block readers of the
    // key.
    if (!zk::isNullText(appId)) ZKSpeechObject::initZKSpeechParam(*appId);
}

std::optional<std::string> ZKPubSharedService::getZKSpeechKey() {
    std::lock_guard lock(gKeysMutex);
    return gSpeechKey;
}

void ZKPubSharedService::setZKMapViewkey(const std::optional<std::string>& key) {
    std::lock_guard lock(gKeysMutex);
    gMapKey = key;
}

std::optional<std::string> ZKPubSharedService::getZKMapViewKey() {
    std::lock_guard lock(gKeysMutex);
    return gMapKey;
}

void ZKPubSharedService::initZKPubSharedServiceByUserAccount(const std::optional<std::string>& account) {
    auto& registrations = Registrations::shared();
    // Comes before the account is checked, so even a rejected account leaves the user logged out
    // and outdates any registration still under way.
    const auto setUp = registrations.beginSetUp();
    if (zk::isNullText(account)) {
        ZKSharedLogObject::printfLogInfo("Lumetra：用户帐号位空", 2);
        return;
    }
    // The length in characters as the phone counts them; only the length.
    if (platform::utf16Length(*account) != 11) {
        ZKSharedLogObject::printfLogInfo("Lumetra：用户帐号不符合要求", 2);
        return;
    }
    // City and position are filled in only where none is stored, so a returning user keeps the
    // last ones.
    if (!ZKCityLocalObject::getLastCityCode()) ZKCityLocalObject::setLastCityCode(zk::settings::defaultCityCode());
    ZKOldSharedInterface::initFirstCity();
    if (!ZKCityLocalObject::getLastLocation()) {
        const auto center = zk::settings::defaultCityCenter();
        auto point = std::make_shared<ZKMapPointAttrObject>();
        point->name = "我的位置";
        point->lat = center.lat;
        point->lon = center.lon;
        point->pointType = 0;
        ZKCityLocalObject::setLastLocation(point);
    }
    // The type goes first because it selects the key under which the account is stored.
    ZKUserLocalObject::setCurrentUserType(3);
    ZKUserLocalObject::setCurrentUserAccount(account);
    ZKOldUserInfoObject::setUserAccountType(3);
    ZKOldSharedInterface::setLoginAccount(account, 3);
    // Must stay last: the new thread signs its request with the type and account stored above.
    registrations.start(setUp);
}

void ZKPubSharedService::zkServiceRegisterThread() {
    // Runs on the calling thread and blocks it for the request. It takes the number of the newest
    // set-up, so a set-up begun meanwhile still makes its outcome void.
    auto& registrations = Registrations::shared();
    registrations.run(registrations.current());
}

void ZKPubSharedService::setNaviBackGroundColorWithHex(const std::optional<std::string>& hex) {
    ZKSharedLocalObject::setNaviBackGroundColorWithHex(hex);
}

std::optional<std::string> ZKPubSharedService::getZKUserAccount() { return ZKUserLocalObject::getCurrentUserAccount(); }

void ZKPubSharedService::setZKBikeDoworkParam(std::int64_t borrowCountMin, std::int64_t borrowCountMax,
                                              std::int64_t returnCountMin, std::int64_t returnCountMax,
                                              bool openBorrowRemind, bool openReturnRemind) {
    ZKBikeDoworkLocalObject::setBikeBorrowCountMin(borrowCountMin);
    ZKBikeDoworkLocalObject::setBikeReturnCountMin(returnCountMin);
    ZKBikeDoworkLocalObject::setBorrowCountRemind(openBorrowRemind);
    ZKBikeDoworkLocalObject::setReturnCountRemind(openReturnRemind);
    ZKBikeDoworkLocalObject::setBikeBorrowCountMax(borrowCountMax);
    ZKBikeDoworkLocalObject::setBikeReturnCountMax(returnCountMax);
}

void ZKPubSharedService::joinRegistrationThreads() { Registrations::shared().joinAll(); }
