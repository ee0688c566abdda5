#include "audio/playback.h"

bool audioStart(Song* song) { return song != nullptr; }
bool audioStop(Song* song) { return song != nullptr; }
int32_t audioGetOrder() { return 0; }
int32_t audioGetRow() { return 0; }
