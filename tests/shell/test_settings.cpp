// The shell tests set `settings` themselves; this only satisfies the link.
#include "shell/settings.h"

const Settings builtSettings = {0, 0, 0, 0, 0};
