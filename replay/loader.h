// The XM loader: a module image into a Song, and the Song's release.
#pragma once

#include <string>

struct Song;

// Loads the embedded module; none when it is refused.
Song* songLoad();
// Loads the module the memory file points at (memfileOpen); none when it is
// refused, with the reason in reason when given. A module that ends early
// loads with its missing bytes zero; truncation then says where the file
// ends (empty for a whole file).
Song* songLoadCurrent(std::string* reason, std::string* truncation = nullptr);
// Releases the song; false for none. A song being played is stopped
// first (audioStop), so that no block is mixed from it any more.
bool songFree(Song* song);
