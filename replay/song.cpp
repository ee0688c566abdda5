/*
 * Holds the one zeroed empty sample and instrument that users share.
 */
#include "replay/song.h"

Sample emptySample = {};
Instrument emptyInstrument = {};
