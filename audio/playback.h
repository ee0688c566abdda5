// Playback of a song: the start with its pre-mix of the whole ring, the
// block filling that ticks the song between mixes, the tempo, the stop, and
// the song position of the block being heard.
#pragma once

#include <cstdint>

struct Song;

// Starts the song on the device: the playback reset and pre-mix, then the
// looping write and the streaming thread. False for a null song, and while
// there is no device playback.
bool audioStart(Song* song);
// Stops whatever is playing and releases the mixing buffers; false for a null song.
bool audioStop(Song* song);
// The order and row at the end of the block being heard.
int32_t audioGetOrder();
int32_t audioGetRow();

// The replay state of the start of playback: order 0, row 0, tick 0, no
// jump pending, speed and tempo from the song, restartOrder 1, the global
// volume; the used channels zeroed and bound to their voices; the song made
// the one being played.
void replayReset(Song& song);
// The start of playback without a device, shared by the intro and the
// tools: the song's replay state reset (restartOrder 1), the tempo from the
// song, the used channels zeroed and bound to their voices, the ring
// allocated and every block of it mixed. Needs audioConfigure (or
// audioOpen) first. False for a null song.
bool playbackReset(Song* song);
// Mixes block writeBlock of the ring for the song being played and moves
// writeBlock on.
void fillBlock();
// The tempo: bpm and the frames per tick at the output rate.
void audioSetBpm(Song& song, int32_t bpm);

// The streaming thread: every 5 ms it asks the device which block it plays
// and refills the blocks the device has finished since its last pass.
uint32_t streamThread(void* argument);
// Whether the refill pass goes on to block writeBlock while the device
// plays block play.
bool refillDue(int32_t writeBlock, int32_t play, int32_t blockCount);
