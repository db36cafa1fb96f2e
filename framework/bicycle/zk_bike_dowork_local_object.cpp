#include "framework/bicycle/zk_bike_dowork_local_object.h"

#include "platform/store/user_defaults.h"

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

}  // namespace

void ZKBikeDoworkLocalObject::setBikeBorrowCountMin(std::int64_t count) {
    defaults().setInteger("zkBikeDoworkMinBorrowCount", count);
}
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
bool ZKBikeDoworkLocalObject::getBorrowCountRemind() { return defaults().boolForKey("zkBikeDoworkBorrowRemind"); }
void ZKBikeDoworkLocalObject::setReturnCountRemind(bool on) { defaults().setBool("zkBikeDoworkReturnRemind", on); }
bool ZKBikeDoworkLocalObject::getReturnCountRemind() { return defaults().boolForKey("zkBikeDoworkReturnRemind"); }
