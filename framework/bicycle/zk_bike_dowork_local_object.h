#pragma once

#include <cstdint>

// The bicycle commute's settings (user-defaults store): the two availability
// thresholds with their upper bounds and the two reminder switches. Written
// and read as they are, without checks; an unset count reads 0, an unset
// switch off. Class operations only; any thread.
class ZKBikeDoworkLocalObject {
public:
    ZKBikeDoworkLocalObject() = delete;

    static void setBikeBorrowCountMin(std::int64_t count);  // "zkBikeDoworkMinBorrowCount"
    static std::int64_t getBikeBorrowCountMin();
    static void setBikeBorrowCountMax(std::int64_t count);  // "zkBikeDoworkMaxBorrowCount"
    static std::int64_t getBikeBorrowCountMax();
    static void setBikeReturnCountMin(std::int64_t count);  // "zkBikeDoworkMinReturnCount"
    static std::int64_t getBikeReturnCountMin();
    static void setBikeReturnCountMax(std::int64_t count);  // "zkBikeDoworkMaxReturnCount"
    static std::int64_t getBikeReturnCountMax();
    static void setBorrowCountRemind(bool on);  // "zkBikeDoworkBorrowRemind"
    static bool getBorrowCountRemind();
    static void setReturnCountRemind(bool on);  // "zkBikeDoworkReturnRemind"
    static bool getReturnCountRemind();
};
