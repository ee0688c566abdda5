// Playback of a song on the device, the streaming thread, position reporting.
#pragma once

#include <cstdint>

struct Song;

bool audioStart(Song* song);
bool audioStop(Song* song);
int32_t audioGetOrder();
int32_t audioGetRow();
