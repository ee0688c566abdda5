// The block filling: the song ticked between mixes, block by block into the
// ring, with the song position at each block's end. The same with or
// without a device: the intro's streaming thread and the tools call it.
#pragma once

struct Song;

// Makes the song the one being played, allocates the ring and mixes every
// block of it in order, as the start of playback does before the device
// starts. The replay state must be reset first (replayReset); needs
// audioConfigure (or audioOpen).
void playbackPremix(Song& song);
// Mixes block writeBlock of the ring for the song being played and moves
// writeBlock on.
void fillBlock();
// The end of playback: no song is played, the mix buffer and the position
// entries are released. The pcm stays, for a device that may still loop it.
void playbackRelease();
// Releases the pcm, once no device loops it.
void playbackReleasePcm();
