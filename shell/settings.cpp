/*
 * Defines the settings, all zero until the program copies its own in.
 */
#include "shell/settings.h"

Settings settings;
