#pragma once

#include <type_traits>

// Bit operators for the option sets of the UI layer (control events, control
// states, autoresizing masks…), so that they stay scoped enums but combine
// like the platform's flags: `ControlEvents::TouchDown | ControlEvents::TouchUpInside`.
#define UI_BITMASK_OPERATORS(T)                                                                        \
    constexpr T operator|(T a, T b) {                                                                  \
        using U = std::underlying_type_t<T>;                                                           \
        return static_cast<T>(static_cast<U>(a) | static_cast<U>(b));                                  \
    }                                                                                                  \
    constexpr T operator&(T a, T b) {                                                                  \
        using U = std::underlying_type_t<T>;                                                           \
        return static_cast<T>(static_cast<U>(a) & static_cast<U>(b));                                  \
    }                                                                                                  \
    constexpr T operator~(T a) {                                                                       \
        using U = std::underlying_type_t<T>;                                                           \
        return static_cast<T>(~static_cast<U>(a));                                                     \
    }                                                                                                  \
    constexpr T& operator|=(T& a, T b) { return a = a | b; }                                           \
    constexpr T& operator&=(T& a, T b) { return a = a & b; }                                           \
    /* True when the two sets share a bit. */                                                          \
    constexpr bool hasAny(T a, T b) { return static_cast<std::underlying_type_t<T>>(a & b) != 0; }     \
    /* True when every bit of `b` is in `a`. */                                                        \
    constexpr bool hasAll(T a, T b) { return (a & b) == b; }
