// The text pages as the program file keeps them. A TextItem holds four
// looks of nine floats each, 180 bytes an item, though the pages use few
// distinct looks; written out whole, the pages' items took 20 KB of the
// executable. Here the compiler gathers the distinct looks into one table
// and turns every item into a record that names its looks by number and
// keeps its times in whole ticks and its positions in thousandths (24
// bytes in the 32-bit build); a static initialiser makes the TextItems
// from the records before the program starts, so every reader sees the
// same items as before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/pages.h"

namespace page_records {

// An item with its looks as indices into the look table, its times as
// whole ticks and its positions as thousandths (the table's times are all
// whole, its positions all whole thousandths).
struct ItemRecord {
    int8_t flags;
    uint8_t fromStart;
    uint8_t fromEnd;
    uint8_t toStart;
    uint8_t toEnd;
    int16_t startTime;
    int16_t settleTime;
    int16_t endTime;
    const char* text;
    int16_t fromX;
    int16_t toX;
    int16_t fromY;
    int16_t toY;
};

// Two looks are one when every field has the same bits. (The compiler's
// builtin, which std::bit_cast is made of: the web build's C++ library
// has no std::bit_cast.)
constexpr bool sameLook(const TextState& a, const TextState& b) {
    using Fields = std::array<uint32_t, 9>;
    return __builtin_bit_cast(Fields, a) == __builtin_bit_cast(Fields, b);
}

// Not a constant expression: a look or time the records cannot hold stops
// the compilation where it is reached.
inline void notRepresentable() {}

template <size_t Items>
struct LookSet {
    std::array<TextState, 4 * Items> looks{};
    size_t count = 0;

    constexpr uint8_t indexOf(const TextState& look) const {
        for (size_t i = 0; i < count; ++i) {
            if (sameLook(looks[i], look)) return static_cast<uint8_t>(i);
        }
        notRepresentable();
        return 0;
    }
    constexpr void add(const TextState& look) {
        for (size_t i = 0; i < count; ++i) {
            if (sameLook(looks[i], look)) return;
        }
        looks[count++] = look;
    }
};

// Every distinct look of the items, in the order of first use.
template <size_t Items>
constexpr LookSet<Items> collectLooks(const std::array<TextItem, Items>& items) {
    LookSet<Items> set;
    for (const TextItem& item : items) {
        for (const TextState* look : {&item.fromStart, &item.fromEnd, &item.toStart, &item.toEnd})
            set.add(*look);
    }
    if (set.count > 256) notRepresentable();
    return set;
}

template <size_t Count, size_t Items>
constexpr std::array<TextState, Count> trimLooks(const LookSet<Items>& set) {
    std::array<TextState, Count> looks{};
    for (size_t i = 0; i < Count; ++i) looks[i] = set.looks[i];
    return looks;
}

constexpr int16_t wholeTick(float time) {
    const auto tick = static_cast<int16_t>(time);
    if (static_cast<float>(tick) != time) notRepresentable();
    return tick;
}

// A count of thousandths as the float the tables write: both are the
// float nearest the same decimal, since the division rounds correctly
// (and no wider intermediate can land on a halfway point between floats).
constexpr float fromThousandths(int16_t count) { return static_cast<float>(count) / 1000.0f; }

constexpr int16_t thousandths(float x) {
    const double scaled = static_cast<double>(x) * 1000.0;
    const auto count = static_cast<int16_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (fromThousandths(count) != x) notRepresentable();
    return count;
}

template <size_t Items>
constexpr std::array<ItemRecord, Items> makeRecords(const std::array<TextItem, Items>& items,
                                                    const LookSet<Items>& set) {
    std::array<ItemRecord, Items> records{};
    for (size_t i = 0; i < Items; ++i) {
        const TextItem& item = items[i];
        if (item.flags != static_cast<int8_t>(item.flags)) notRepresentable();
        records[i] = ItemRecord{static_cast<int8_t>(item.flags),
                                set.indexOf(item.fromStart),
                                set.indexOf(item.fromEnd),
                                set.indexOf(item.toStart),
                                set.indexOf(item.toEnd),
                                wholeTick(item.startTime),
                                wholeTick(item.settleTime),
                                wholeTick(item.endTime),
                                item.text,
                                thousandths(item.fromX),
                                thousandths(item.toX),
                                thousandths(item.fromY),
                                thousandths(item.toY)};
    }
    return records;
}

// The item a record stands for.
inline TextItem expand(const ItemRecord& record, const TextState* looks) {
    return TextItem{record.flags,
                    static_cast<float>(record.startTime),
                    static_cast<float>(record.settleTime),
                    static_cast<float>(record.endTime),
                    record.text,
                    looks[record.fromStart],
                    looks[record.fromEnd],
                    looks[record.toStart],
                    looks[record.toEnd],
                    fromThousandths(record.fromX),
                    fromThousandths(record.toX),
                    fromThousandths(record.fromY),
                    fromThousandths(record.toY)};
}

}  // namespace page_records
