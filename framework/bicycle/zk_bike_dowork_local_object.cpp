/*
 * Keeps the commute settings in the user defaults, with no copy held in memory, so each read goes
 * to the store. The start and end stations share one pair of routines that differ only by key:
 * storing turns a station into an object of texts, and reading checks the essential texts before
 * rebuilding a new station from them. The thresholds and reminder switches bypass those routines,
 * each going directly to a key of its own.
 */
#include "framework/bicycle/zk_bike_dowork_local_object.h"

#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// An entry as its "%@" text; none when that text is the framework's empty.
std::optional<std::string> entryText(const platform::Value& station, const char* key) {
    auto text = station[key].description();
    if (zk::isNullText(text)) return std::nullopt;
    return text;
}

}  // namespace

void ZKBikeDoworkLocalObject::setBikeDoworkStartPoint(const std::shared_ptr<const ZKBikeDoworkAttrObject>& station) {
    storeBikeDoworkPointAttr(station, kStartPointKey);
}
std::shared_ptr<ZKBikeDoworkAttrObject> ZKBikeDoworkLocalObject::getBikeDoworkStartPoint() {
    return getBikeDoworkPointAttr(kStartPointKey);
}
void ZKBikeDoworkLocalObject::setBikeDoworkEndPoint(const std::shared_ptr<const ZKBikeDoworkAttrObject>& station) {
    storeBikeDoworkPointAttr(station, kEndPointKey);
}
std::shared_ptr<ZKBikeDoworkAttrObject> ZKBikeDoworkLocalObject::getBikeDoworkEndPoint() {
    return getBikeDoworkPointAttr(kEndPointKey);
}

void ZKBikeDoworkLocalObject::storeBikeDoworkPointAttr(const std::shared_ptr<const ZKBikeDoworkAttrObject>& station,
                                                       std::optional<std::string_view> key) {
    // Without a key there is nothing to address, so the call does nothing; the read below answers
    // none in the same case.
    if (!key) return;
    if (!station) {
        defaults().removeObject(*key);
        return;
    }
    // Unlike a null station, one without a code leaves the previously stored station in place.
    if (zk::isNullText(station->code)) return;
    // Turns the framework's null texts into plain empty ones, so that optional fields are stored
    // as ordinary strings.
    const auto orEmpty = [](const std::string& text) { return zk::isNullText(text) ? std::string() : text; };
    // The object replaces the whole earlier entry, so no field of the previous station lingers.
    // Its field names must match those in getBikeDoworkPointAttr.
    defaults().setObject(*key, platform::Value::object({
                                   {"name", orEmpty(station->name)},
                                   {"code", station->code},
                                   {"address", orEmpty(station->address)},
                                   {"lat", zk::coordinateText(station->lat)},
                                   {"lon", zk::coordinateText(station->lon)},
                                   {"borrow", std::to_string(station->borrowCount)},
                                   {"return", std::to_string(station->returnCount)},
                                   {"updateTime", orEmpty(station->updateTime)},
                               }));
}

// Hands out a newly built station on each call, so changing it does not touch the store until it
// is set again.
std::shared_ptr<ZKBikeDoworkAttrObject> ZKBikeDoworkLocalObject::getBikeDoworkPointAttr(
    std::optional<std::string_view> key) {
    if (!key) return nullptr;
    const auto stored = defaults().object(*key);
    // Covers a key that was never set as well as one holding some other kind of value.
    if (!stored.isObject()) return nullptr;
    const auto code = entryText(stored, "code");
    const auto lat = entryText(stored, "lat");
    const auto lon = entryText(stored, "lon");
    const auto borrow = entryText(stored, "borrow");
    const auto returned = entryText(stored, "return");
    // All five must be there: with a code, position and borrow count but no return count the whole
    // station is dropped, while a missing name, address or update time merely becomes empty.
    if (!code || !lat || !lon || !borrow || !returned) return nullptr;
    auto station = std::make_shared<ZKBikeDoworkAttrObject>();
    station->code = *code;
    station->name = entryText(stored, "name").value_or("");
    station->address = entryText(stored, "address").value_or("");
    // Positions are kept as text with six decimals, so finer digits do not survive a store and a
    // read.
    station->lat = zk::coordinateFromText(*lat);
    station->lon = zk::coordinateFromText(*lon);
    station->borrowCount = zk::leadingInteger(*borrow);
    station->returnCount = zk::leadingInteger(*returned);
    station->updateTime = entryText(stored, "updateTime").value_or("");
    return station;
}

// Minimum and maximum are stored independently and not compared: a minimum of 10 beside a maximum
// of 5 is kept as given, so ordering them is up to the caller.
void ZKBikeDoworkLocalObject::setBikeBorrowCountMin(std::int64_t count) {
    defaults().setInteger("zkBikeDoworkMinBorrowCount", count);
}
// A stored 0 and a count that was never set look the same to the caller.
std::int64_t ZKBikeDoworkLocalObject::getBikeBorrowCountMin() { return defaults().integerForKey("zkBikeDoworkMinBorrowCount"); }
void ZKBikeDoworkLocalObject::setBikeBorrowCountMax(std::int64_t count) {
    defaults().setInteger("zkBikeDoworkMaxBorrowCount", count);
}
std::int64_t ZKBikeDoworkLocalObject::getBikeBorrowCountMax() { return defaults().integerForKey("zkBikeDoworkMaxBorrowCount"); }
void ZKBikeDoworkLocalObject::setBikeReturnCountMin(std::int64_t count) {
    defaults().setInteger("zkBikeDoworkMinReturnCount", count);
}
std::int64_t ZKBikeDoworkLocalObject::getBikeReturnCountMin() { return defaults().integerForKey("zkBikeDoworkMinReturnCount"); }
void ZKBikeDoworkLocalObject::setBikeReturnCountMax(std::int64_t count) {
    defaults().setInteger("zkBikeDoworkMaxReturnCount", count);
}
std::int64_t ZKBikeDoworkLocalObject::getBikeReturnCountMax() { return defaults().integerForKey("zkBikeDoworkMaxReturnCount"); }
void ZKBikeDoworkLocalObject::setBorrowCountRemind(bool on) { defaults().setBool("zkBikeDoworkBorrowRemind", on); }
// Likewise, a switch turned off cannot be told from one never set.
bool ZKBikeDoworkLocalObject::getBorrowCountRemind() { return defaults().boolForKey("zkBikeDoworkBorrowRemind"); }
void ZKBikeDoworkLocalObject::setReturnCountRemind(bool on) { defaults().setBool("zkBikeDoworkReturnRemind", on); }
bool ZKBikeDoworkLocalObject::getReturnCountRemind() { return defaults().boolForKey("zkBikeDoworkReturnRemind"); }
