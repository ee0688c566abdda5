// The scene stream's cursor and its readers: bytes, little-endian words and
// floats, strings, and the animated values that become the scene's tracks.
#pragma once

#include <cstddef>
#include <cstdint>

struct Scene;

// The read position in the stream being read. Reads past the end yield zeros
// and leave the position at the end.
struct SceneCursor {
    const unsigned char* base;
    size_t position;
    size_t size;
};

extern SceneCursor sceneCursor;

uint8_t readSceneByte();
uint16_t readSceneWord();
float readSceneFloat();
// Copies the next string, zero byte included, and moves past it. At most
// capacity - 1 characters are kept; the rest of a longer string is skipped.
void readSceneString(char* destination, size_t capacity);

// Reads one animated value: a constant goes into the field, a track becomes
// a record in the scene's track table (while there is room) that drives it.
void readAnimValue(float* field, Scene* scene);
