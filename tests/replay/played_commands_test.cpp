/*
 * Checks effectPlayed and volumeCommandPlayed from two sides. The first test plays a short note
 * with commands that these predicates reject and expects the same final state as with no command
 * at all. The second gathers what they accept and compares it with the two lists that the Python
 * song generator prints, so replay and generator cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "replay/effects.h"
#include "replay/played_commands.h"
#include "tests/replay/player.h"

namespace {

using fixture::Cell;
using fixture::ModuleDraft;
using fixture::Player;

// What a channel, its voice and the global volume hold after a note with the
// cell's effect and volume byte on rows 0 and 1, ticked through both rows.
struct Outcome {
    Channel channel;
    Voice voice;
    int32_t globalVolume;
};

Outcome play(uint8_t volumeByte, uint8_t effect, uint8_t parameter) {
    ModuleDraft draft;
    draft.speed = 3;
    draft.instruments.push_back(fixture::loopedTone());
    // Row 0 starts a note; row 1 repeats only the command, so an effect on a note already sounding
    // would show as well.
    fixture::cell(draft, 0, 0, 0) = {49, 1, volumeByte, effect, parameter};
    fixture::cell(draft, 0, 1, 0) = {0, 0, volumeByte, effect, parameter};
    Player player(draft);
    // At speed 3 a row lasts three ticks, so six ticks cover both rows, including the ticks after
    // each row's first.
    player.tick(6);
    Outcome outcome = {player.channel(), player.voice(), player.song->globalVolume};
    outcome.channel.lastEffect = 0;  // the one trace any effect leaves
    // Each load has samples of its own: whether the voice plays is what counts.
    outcome.voice.sample = outcome.voice.sample != nullptr ? &emptySample : nullptr;
    return outcome;
}

// Compares the structs byte for byte, so fields added to Channel or Voice later are covered too. A
// field that differs between two loads, such as a pointer, has to be levelled in play() first.
bool same(const Outcome& a, const Outcome& b) {
    return std::memcmp(&a.channel, &b.channel, sizeof a.channel) == 0 &&
           std::memcmp(&a.voice, &b.voice, sizeof a.voice) == 0 && a.globalVolume == b.globalVolume;
}

TEST(PlayedCommands, WhatTheListLeavesOutChangesNothing) {
    Outcome plain = play(0, 0, 0);
    for (int effect = 0; effect < 256; ++effect) {
        for (int parameter = 0; parameter < 256; ++parameter) {
            // These two effects are tried with all 256 parameters. The others get only the
            // multiples of 0x33, six values with equal nibbles: 0x00, 0x33, 0x66, 0x99, 0xCC and
            // 0xFF.
            bool wide = effect == effectExtended || effect == effectExtraFinePorta;
            if ((!wide && parameter % 0x33 != 0) ||
                effectPlayed(static_cast<uint8_t>(effect), static_cast<uint8_t>(parameter))) {
                continue;
            }
            EXPECT_TRUE(
                same(play(0, static_cast<uint8_t>(effect), static_cast<uint8_t>(parameter)), plain))
                << "effect " << effect << " parameter " << parameter;
        }
    }
    for (int volume = 1; volume < 256; ++volume) {
        if (!volumeCommandPlayed(static_cast<uint8_t>(volume))) {
            EXPECT_TRUE(same(play(static_cast<uint8_t>(volume), 0, 0), plain)) << volume;
        }
    }
}

// The song generator's lists as numbers, one line each: the effects it may
// use and the volume bytes it may use.
std::vector<std::set<int>> generatorLists() {
    // The cd lets Python import make_song from its own directory, and 2>&1 puts a traceback into
    // the text that the failed expectation prints.
    std::string command = std::string("cd '") + SOURCE_DIR +
                          "/generators/song' && '" SYSTEM_PYTHON
                          "' -c 'import make_song as m; "
                          "print(*sorted(m.PLAYED_EFFECTS)); "
                          "print(*[v for v in range(1, 256) if m.played_volume_byte(v)])' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char chunk[4096];
    size_t got;
    while (pipe != nullptr && (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        text.append(chunk, got);
    }
    bool ok = pipe != nullptr && pclose(pipe) == 0;
    EXPECT_TRUE(ok) << text;
    std::vector<std::set<int>> lists;
    std::istringstream lines(text);
    for (std::string line; ok && std::getline(lines, line);) {
        std::istringstream numbers(line);
        // Added before any number is read, so an empty list still counts as a line.
        lists.emplace_back();
        for (int n; numbers >> n;) {
            lists.back().insert(n);
        }
    }
    return lists;
}

TEST(PlayedCommands, TheSongGeneratorUsesTheSameList) {
    if (std::string(SYSTEM_PYTHON).empty()) {
        GTEST_SKIP() << "no /usr/bin/python3 for the song generator";
    }
    std::set<int> effects, volumes;
    for (int effect = 0; effect < 256; ++effect) {
        for (int parameter = 0; parameter < 256; ++parameter) {
            // One accepted parameter is enough to list an effect; the set absorbs the repeats.
            if (effectPlayed(static_cast<uint8_t>(effect), static_cast<uint8_t>(parameter))) {
                effects.insert(effect);
            }
        }
    }
    for (int volume = 1; volume < 256; ++volume) {
        if (volumeCommandPlayed(static_cast<uint8_t>(volume))) {
            volumes.insert(volume);
        }
    }
    std::vector<std::set<int>> lists = generatorLists();
    // An assertion, since the lines below index both lists; a failed generator run returns none.
    ASSERT_EQ(lists.size(), 2u)
        << "generators/song/make_song.py: PLAYED_EFFECTS, played_volume_byte";
    EXPECT_EQ(lists[0], effects);
    EXPECT_EQ(lists[1], volumes);
}

}  // namespace
