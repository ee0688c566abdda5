/*
 * Turns a loaded song into a list of warnings about commands that have no effect in the replay.
 * The distinct patterns of the order table are walked cell by cell, and two helpers give a name
 * for an ignored effect or volume byte, or an empty string for one that is played. What counts as
 * played is decided by effectPlayed and volumeCommandPlayed, so the names here must keep step with
 * them. The names serve as the keys by which rows are counted.
 */
#include "tools/xmrender/ignored_commands.h"

#include <cstdio>
#include <map>
#include <set>

#include "replay/effects.h"
#include "replay/played_commands.h"

namespace {

// Indexed by the high four bits of the parameter: 0x93 picks entry 9, the retrigger.
const char* const extendedNames[16] = {"E0x (filter)",
                                       "E1x (fine portamento up)",
                                       "E2x (fine portamento down)",
                                       "E3x (glissando control)",
                                       "E4x (vibrato waveform)",
                                       "E5x (set finetune)",
                                       "E6x (pattern loop)",
                                       "E7x (tremolo waveform)",
                                       "E8x (unused)",
                                       "E9x (retrigger note)",
                                       "EAx (fine volume slide up)",
                                       "EBx (fine volume slide down)",
                                       "ECx (note cut)",
                                       "EDx (note delay)",
                                       "EEx (pattern delay)",
                                       "EFx (unused)"};

// Holds for 0 to 35: 9 gives '9', 10 gives 'A', 35 gives 'Z'. Higher numbers have no letter, hence
// the test for 36 in ignoredEffect.
char effectLetter(int32_t effect) {
    return static_cast<char>(effect < 10 ? '0' + effect : 'A' + effect - 10);
}

// The name of the ignored command in this cell's effect, or empty.
std::string ignoredEffect(uint8_t effect, uint8_t parameter) {
    if (effectPlayed(effect, parameter)) {
        return {};
    }
    char text[64];
    // The low four bits stay out of the name, so E61 and E64 are counted together.
    if (effect == effectExtended) {
        return std::string("effect ") + extendedNames[parameter >> 4];
    }
    if (effect == effectExtraFinePorta) {
        std::snprintf(text, sizeof text, "effect X%Xy (unused)", parameter >> 4);
        return text;
    }
    if (effect < 36) {
        std::snprintf(text, sizeof text, "effect %cxx (number %d, unused)", effectLetter(effect),
                      effect);
    } else {
        std::snprintf(text, sizeof text, "effect number %d (unused)", effect);
    }
    return text;
}

std::string ignoredVolume(uint8_t volumeByte) {
    if (volumeByte == 0 || volumeCommandPlayed(volumeByte)) {
        return {};
    }
    // Just two names are left to choose from, which is right as long as volumeCommandPlayed
    // accepts 0x10..0x50 and everything from 0x60 up.
    return volumeByte < 0x10 ? "volume column 01..0F (no command)"
                             : "volume column 51..5F (no command)";
}

}  // namespace

std::vector<IgnoredCommand> findIgnoredCommands(const Song& song) {
    // A set, so a pattern that the order list repeats adds its rows once.
    std::set<int32_t> played;
    for (int32_t i = 0; i < song.songLength; ++i) {
        played.insert(song.orderTable[i]);
    }
    std::map<std::string, int32_t> rowCounts;
    for (int32_t p : played) {
        const Pattern& pattern = song.patterns[p];
        if (pattern.cells == nullptr) {
            continue;
        }
        for (int32_t row = 0; row < pattern.rows; ++row) {
            // Gathers names per row first, so a command on three channels of one row counts as one
            // row.
            std::set<std::string> inRow;
            const Cell* cell = pattern.cells + row * song.channelCount;
            for (int32_t k = 0; k < song.channelCount; ++k, ++cell) {
                std::string effect = ignoredEffect(cell->effect, cell->parameter);
                if (!effect.empty()) {
                    inRow.insert(effect);
                }
                std::string volume = ignoredVolume(cell->volume);
                if (!volume.empty()) {
                    inRow.insert(volume);
                }
            }
            for (const std::string& name : inRow) {
                ++rowCounts[name];
            }
        }
    }
    std::vector<IgnoredCommand> result;
    // The map is sorted by name, so the warnings come out in the same order on each run.
    for (const auto& [name, rows] : rowCounts) {
        result.push_back({name, rows});
    }
    return result;
}
