/*
 * Puts a loaded song back to its start and leaves its patterns and instruments alone. With tick 0
 * and no jump pending, the next songTick plays row 0 of order 0.
 */
#include "replay/reset.h"

#include "audio/tempo.h"
#include "audio/voice.h"
#include "replay/channel.h"
#include "replay/song.h"

void replayReset(Song& song) {
    song.globalVolume = song.initialGlobalVolume;
    song.nextOrder = -1;
    song.nextRow = -1;
    song.speed = song.defaultSpeed;
    song.row = 0;
    song.order = 0;
    song.tickSamplesLeft = 0;
    song.tick = 0;
    song.elapsedMs = 0;
    song.restartOrder = 1;
    audioSetBpm(song, song.defaultBpm);
    for (int32_t i = 0; i < song.channelCount && i < maxChannels; ++i) {
        // Clearing comes first, as it would also wipe the voice binding set below.
        channels[i] = Channel{};
        channels[i].voice = &voices[i];
        channels[i].voiceIndex = i;
    }
}
