#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/violations/zk_illegal_records.h"

// The one operation of the violation service's delegate (spelled so).
class ZKIllegalSharedObjectDelegata {
public:
    virtual ~ZKIllegalSharedObjectDelegata() = default;
    // The violations of the car asked for, or none, always on the main
    // thread: refusals before getCarIllegalListByPlate returns, query results
    // later. A failed query is a list with an empty plate.
    virtual void ZKIllegalSharedObject_carIllegalList(std::shared_ptr<const ZKIllegalAttrListObject> list) = 0;
};

// The framework's violation service for the application: the signed-in
// framework user's cars and the violations of one car. The service does not
// own its delegate; a delegate that has gone (or was cleared) hears nothing.
// Each query runs on a worker thread of its own, which keeps the service
// alive until it has reported.
class ZKIllegalSharedObject : public std::enable_shared_from_this<ZKIllegalSharedObject> {
public:
    using Cars = std::vector<std::shared_ptr<ZKUserCarAttrObject>>;
    using Report = std::function<void(std::shared_ptr<const ZKIllegalAttrListObject> list)>;

    // What the hub's tests script in place of the stores and the server.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual std::optional<Cars> userCarList() = 0;
        // Calls `report` once, or never, on whatever thread it decides.
        virtual void carIllegalList(const std::string& plate, Report report) = 0;
    };
    // Tests only; none (the default) is the service itself.
    static void setBackend(std::shared_ptr<Backend> backend);

    ZKIllegalSharedObject() = default;

    std::shared_ptr<ZKIllegalSharedObjectDelegata> delegate() const;
    void setDelegate(std::weak_ptr<ZKIllegalSharedObjectDelegata> delegate);

    // The current framework account's cars; none without an account or
    // with the framework login off.
    std::optional<Cars> getUserCarList();
    // `plate`: a car's full plate text. Exactly one report per call.
    void getCarIllegalListByPlate(const std::string& plate);

private:
    void report(std::shared_ptr<const ZKIllegalAttrListObject> list);
    void reportOnMain(std::shared_ptr<const ZKIllegalAttrListObject> list);
    void requestCarIllegalInfoThread(const std::string& plate);

    mutable std::mutex mutex_;
    std::weak_ptr<ZKIllegalSharedObjectDelegata> delegate_;
};
