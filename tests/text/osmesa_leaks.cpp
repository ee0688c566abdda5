// Mesa's offscreen context is never destroyed (the end of the process
// releases it, as it does the intro's). Leak checking in sanitizer builds
// skips what Mesa itself allocated.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
