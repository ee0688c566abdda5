// Integer helpers that give the wrap-around and truncation of the 32-bit
// target without undefined behaviour in C++.
#pragma once

#include <cmath>
#include <cstdint>

// Real to signed 32-bit, truncating toward zero. Values outside the range
// (and NaN) give the "integer indefinite" 0x80000000, as the processor's
// truncating conversion does.
inline int32_t truncToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Signed division truncating toward zero; the one overflowing quotient
// (INT32_MIN / -1) wraps to INT32_MIN.
inline int32_t wrapDiv(int32_t a, int32_t b) {
    if (b == -1) {
        return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
    }
    return a / b;
}
