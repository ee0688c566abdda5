// The page's program formats no text: the song loader writes its reasons
// only for a caller that asks for them (xmrender), and the intro asks for
// none. These stand in for the C library's formatted printing in the page
// alone, which leaves out about 10 KB of code the page would never run.
#include <cstdarg>
#include <cstddef>

extern "C" {

int vsnprintf(char* text, size_t size, const char*, va_list) {
    if (size > 0) text[0] = '\0';
    return 0;
}

int snprintf(char* text, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(text, size, format, args);
    va_end(args);
    return written;
}
}
