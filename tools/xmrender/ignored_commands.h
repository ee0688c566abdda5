// The effects and volume-column commands a module uses that the replayer
// ignores, each with the number of rows that use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/song.h"

struct IgnoredCommand {
    std::string name;  // e.g. "effect E6x (pattern loop)"
    int32_t rows;      // rows of the played patterns that use it
};

// Scans each pattern that the order list plays (once per pattern).
std::vector<IgnoredCommand> findIgnoredCommands(const Song& song);
