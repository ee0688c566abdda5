// The replay state at the start of playback, with or without a device.
#pragma once

struct Song;

// Order 0, row 0, tick 0, no jump pending, speed and tempo from the song,
// restartOrder 1, the global volume; the used channels zeroed and bound to
// their voices. Needs audioConfigure (or audioOpen) for the tempo.
void replayReset(Song& song);
