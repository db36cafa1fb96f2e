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
    // The violations of the car asked for, or none. May arrive inside
    // getCarIllegalListByPlate (a result already held for today) or later
    // from a worker thread of the service.
    virtual void ZKIllegalSharedObject_carIllegalList(std::shared_ptr<const ZKIllegalAttrListObject> list) = 0;
};

// The framework's violation service for the application: the signed-in
// framework user's cars and the violations of one car. The service does not
// own its delegate; a delegate that has gone (or was cleared) hears nothing.
//
// The work is done by the violation feature, which installs its Backend at
// start-up. Until it does, the service logs once that it is not built,
// answers "no cars" and never reports.
class ZKIllegalSharedObject : public std::enable_shared_from_this<ZKIllegalSharedObject> {
public:
    using Cars = std::vector<std::shared_ptr<ZKUserCarAttrObject>>;
    using Report = std::function<void(std::shared_ptr<const ZKIllegalAttrListObject> list)>;

    class Backend {
    public:
        virtual ~Backend() = default;
        // The user's cars, or none without a logged-in framework user.
        virtual std::optional<Cars> userCarList() = 0;
        // Calls `report` exactly once, or never when the plate cannot be
        // queried, on whatever thread the answer is decided.
        virtual void carIllegalList(const std::string& plate, Report report) = 0;
    };

    ZKIllegalSharedObject() = default;

    static void setBackend(std::shared_ptr<Backend> backend);

    std::shared_ptr<ZKIllegalSharedObjectDelegata> delegate() const;
    void setDelegate(std::weak_ptr<ZKIllegalSharedObjectDelegata> delegate);

    std::optional<Cars> getUserCarList();
    // `plate`: a car's full plate text. The answer goes to the delegate; a
    // pending answer keeps the service alive until it is delivered.
    void getCarIllegalListByPlate(const std::string& plate);

private:
    mutable std::mutex mutex_;
    std::weak_ptr<ZKIllegalSharedObjectDelegata> delegate_;
};
