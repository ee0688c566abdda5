// The C++ runtime makes every vsnprintf the runtime's own C99 formatter,
// which carries a floating-point printer of 90 KB. The intro formats only
// the loader's refusals, with %d and %s, and never shows them; the system's
// C library formats those the same.
#include <cstdarg>
#include <cstddef>

extern "C" int __cdecl _vsnprintf(char* buffer, std::size_t count, const char* format,
                                  va_list arguments);

extern "C" int __cdecl __mingw_vsnprintf(char* buffer, std::size_t count, const char* format,
                                         va_list arguments) {
    if (count == 0) return 0;
    int written = _vsnprintf(buffer, count, format, arguments);
    buffer[count - 1] = '\0';  // the system's formatter leaves a full buffer open
    return written;
}
