// Sanitizer defaults compiled into the executables of a sanitizer build.
// Mesa's offscreen driver, its LLVM back end and the window system's
// libraries keep allocations for the life of the process; those are theirs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n"
           "leak:libLLVM\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libGLdispatch\n"
           "leak:libEGL\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libSDL2\n"
           "leak:libdbus\n"
           "leak:libfontconfig\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
