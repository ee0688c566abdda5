/*
 * Reads little-endian values through one global byte cursor, which must be set before the first
 * read. The fixed-size readers get their bytes from take, strings advance the cursor themselves,
 * and readAnimValue builds on the byte and float readers.
 */
#include "assets/scene_stream.h"

#include <cstring>

#include "assets/scene.h"

SceneCursor sceneCursor = {};

namespace {

// The next n bytes, or null (with the cursor moved to the end) when the
// stream holds fewer.
const unsigned char* take(size_t n) {
    // The position never exceeds size, so the subtraction cannot wrap. A float with 3 bytes left
    // gives 0 and uses them up, so later reads give 0 too.
    if (sceneCursor.size - sceneCursor.position < n) {
        sceneCursor.position = sceneCursor.size;
        return nullptr;
    }
    const unsigned char* at = sceneCursor.base + sceneCursor.position;
    sceneCursor.position += n;
    return at;
}

}  // namespace

uint8_t readSceneByte() {
    const unsigned char* at = take(1);
    return at ? at[0] : 0;
}

uint16_t readSceneWord() {
    const unsigned char* at = take(2);
    return at ? static_cast<uint16_t>(at[0] | at[1] << 8) : 0;
}

float readSceneFloat() {
    const unsigned char* at = take(4);
    float value = 0.0f;
    if (at) {
        // Shifts make the result independent of the machine's byte order: 00 00 80 3F becomes
        // 0x3F800000, which is 1.0.
        const uint32_t bits = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 |
                              static_cast<uint32_t>(at[3]) << 24;
        std::memcpy(&value, &bits, sizeof value);
    }
    return value;
}

void readSceneString(char* destination, size_t capacity) {
    size_t length = 0;
    while (sceneCursor.position < sceneCursor.size) {
        const char c = static_cast<char>(sceneCursor.base[sceneCursor.position++]);
        if (c == '\0') break;
        if (length + 1 < capacity) destination[length++] = c;
    }
    if (capacity > 0) destination[length] = '\0';
}

void readAnimValue(float* field, Scene* scene) {
    const uint8_t tag = readSceneByte();
    if (tag == 1) {
        *field = readSceneFloat();
        return;
    }
    // A tag other than 1 is a key count, 0 included: after a tag of 2 come 1 + 8 + 32 bytes. The
    // track stores the field's address and leaves its value unchanged.
    AnimValue* track = new AnimValue{};
    track->keyCount = tag;
    track->drivenValue = field;
    track->mode = readSceneByte();
    track->firstTime = readSceneFloat();
    track->lastTime = readSceneFloat();
    track->keys.resize(tag);
    for (AnimKey& key : track->keys) {
        key.time = readSceneFloat();
        key.value = readSceneFloat();
        key.inTangent = readSceneFloat();
        key.outTangent = readSceneFloat();
    }
    // A full table keeps no more tracks; their bytes are still read.
    if (scene->trackCount < sceneTrackTableSize) {
        scene->tracks[scene->trackCount++] = track;
    } else {
        delete track;
    }
}
