/*
 * Defines the shared voice table, whose static zeroing leaves every sample null.
 */
#include "audio/voice.h"

Voice voices[voiceCount];
