/*
 * Answers from the command bytes alone whether a command is acted on, without touching any song
 * state.
 */
#include "replay/played_commands.h"

#include "replay/effects.h"

bool effectPlayed(uint8_t effect, uint8_t parameter) {
    switch (effect) {
        case effectExtended:
            // Refused by a case of its own, because the default below would accept its number.
            return false;
        case effectExtraFinePorta:
            // The high digit decides: 0x21 is played, 0x31 is not.
            return (parameter >> 4) == 1 || (parameter >> 4) == 2;
        case effectGlobalVolume:
        case effectGlobalVolumeSlide:
        case effectKeyOff:
        case effectEnvelopePosition:
        case effectPanningSlide:
        case effectMultiRetrig:
        case effectTremor:
            return true;
        default:
            return effect <= effectSpeed;
    }
}

bool volumeCommandPlayed(uint8_t volumeByte) {
    return (volumeByte >= 0x10 && volumeByte <= 0x50) || volumeByte >= 0x60;
}
