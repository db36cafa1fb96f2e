#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/value/value.h"

namespace platform {

class DispatchQueue;

// One stored object of the backend service: a class name and named fields.
struct BackendObject {
    std::string className;
    std::string objectId;  // empty until saved
    Value fields;          // an object
    TimeInterval createdAt = 0;
    TimeInterval updatedAt = 0;

    static BackendObject withClassName(std::string className);
    const Value& operator[](std::string_view key) const { return fields[key]; }
    void set(std::string_view key, Value value) { fields.set(key, std::move(value)); }
};

struct BackendError {
    enum class Code { NotConfigured, InvalidArgument, StoreFailed, NotFound };
    Code code;
    std::string message;
};

// Objects of one class whose fields equal the given values (all of them).
struct BackendQuery {
    std::string className;
    std::vector<std::pair<std::string, Value>> equalTo;
    std::optional<size_t> limit;

    explicit BackendQuery(std::string cls) : className(std::move(cls)) {}
    BackendQuery& whereEqualTo(std::string key, Value value) {
        equalTo.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

// Stand-in for the hosted backend the social login keeps its user objects
// in: a local SQLite store, Library/Backend/objects.sqlite, scoped by the
// application id. Every statement is parameterised; field values are kept in
// the Value archive form and compared as values, so nothing a user typed is
// ever part of SQL. The synchronous calls are safe from any thread; the
// background ones run on a serial worker and answer on the main loop.
class BackendService {
public:
    using FindHandler = std::function<void(std::vector<BackendObject> objects, std::optional<BackendError> error)>;
    using SaveHandler = std::function<void(bool saved, BackendObject object, std::optional<BackendError> error)>;

    static BackendService& shared();
    static void resetShared();

    void setApplicationId(const std::string& appId, const std::string& clientKey);
    bool isConfigured() const;
    std::string applicationId() const;
    std::string clientKey() const;

    // Matching objects in creation order; nullopt with `error` set on failure.
    std::optional<std::vector<BackendObject>> findObjects(const BackendQuery& query, BackendError* error = nullptr);
    // Inserts a new object (assigning its id and dates) or updates the one
    // with its id.
    bool save(BackendObject& object, BackendError* error = nullptr);
    bool remove(const BackendObject& object, BackendError* error = nullptr);

    void findObjectsInBackground(BackendQuery query, FindHandler handler);
    // A null handler: save without waiting for the outcome.
    void saveInBackground(BackendObject object, SaveHandler handler = {});

    std::string storePath() const;

private:
    BackendService() = default;
    std::shared_ptr<DispatchQueue> worker();

    mutable std::mutex mutex_;   // guards the settings below
    std::mutex storeMutex_;      // one statement sequence at a time
    std::string appId_;
    std::string clientKey_;
    std::shared_ptr<DispatchQueue> worker_;
};

}  // namespace platform
