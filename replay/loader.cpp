#include "replay/loader.h"

Song* songLoad() { return nullptr; }
bool songFree(Song* song) { return song != nullptr; }
