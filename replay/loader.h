// The XM loader: the embedded module into a Song.
#pragma once

struct Song;

Song* songLoad();
bool songFree(Song* song);
