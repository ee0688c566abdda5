#include "audio/output.h"

bool audioOpen(int32_t) { return true; }
void audioClose() {}
