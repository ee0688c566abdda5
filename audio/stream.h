// Playback on the device: the start with its pre-mix of the whole ring, the
// looping write and the streaming thread that refills what the device has
// played; the stop; and the song position of the block being heard.
#pragma once

#include <cstdint>

struct Song;

// Starts the song on the device: the replay reset and the pre-mix, then the
// looping write and the streaming thread. False for a null song.
bool audioStart(Song* song);
// Stops whatever is playing: the streaming thread ends, then the mixing
// buffers are released; false for a null song. Comes before songFree.
bool audioStop(Song* song);
// The song position at the end of the block being heard, order x 256 +
// row, both from the one entry; and its two halves.
int32_t audioGetPosition();
int32_t audioGetOrder();
int32_t audioGetRow();

// The device's byte count, a 32-bit number that wraps after about 6.8
// hours at 44100 Hz, carried on in 64 bits.
struct DeviceCount {
    uint64_t played;  // bytes played since the write
    uint32_t last;    // the reading that played stands at
};

// Takes the device's next reading into the count. A step forward of less
// than 2^31 bytes, across the 32-bit wrap too, moves the count on. A larger
// one is a step back (devices report a slightly smaller position after an
// underrun or a reset): the count keeps its last reading and moves nothing,
// so it never runs ahead of the device.
void takeDeviceReading(DeviceCount& count, uint32_t reading);

// The streaming thread: every 5 ms it asks the device which block it plays
// and refills the blocks the device has finished since its last pass.
uint32_t streamThread(void* argument);
// Whether the refill pass goes on to block writeBlock while the device
// plays block play.
bool refillDue(int32_t writeBlock, int32_t play, int32_t blockCount);
