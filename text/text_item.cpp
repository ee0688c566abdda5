/*
 * Works out an item's line at one moment, without drawing or keeping state: hidden before
 * startTime, blended until settleTime, then held at its final look and place.
 */
#include "text/text_item.h"

namespace {

float between(float from, float to, float f) {
    return static_cast<float>(from + (static_cast<double>(to) - from) * f);
}

}  // namespace

bool textItemLine(const TextItem& item, float time, TextLine& line) {
    if (time < item.startTime) return false;
    line.text = item.text;
    line.flags = item.flags;
    if (time < item.settleTime) {
        // The two time checks above keep f from 0 to below 1 and the divisor positive; start 1030,
        // settle 1097 and time 1063.5 give 0.5.
        const float f = static_cast<float>((static_cast<double>(time) - item.startTime) /
                                           (static_cast<double>(item.settleTime) - item.startTime));
        lerpTextState(item.fromStart, item.toStart, f, line.startState);
        lerpTextState(item.fromEnd, item.toEnd, f, line.endState);
        line.x = between(item.fromX, item.toX, f);
        line.y = between(item.fromY, item.toY, f);
        return true;
    }
    // An endTime of -1 hides the item as soon as it settles, unless holdAfterEnd is set.
    if (time < item.endTime || (item.flags & holdAfterEnd) != 0) {
        line.startState = item.toStart;
        line.endState = item.toEnd;
        line.x = item.toX;
        line.y = item.toY;
        return true;
    }
    return false;
}
