# The Windows build (cmake/mingw-i686.cmake): the intro as a GUI executable
# and xmrender as a console one. The tests, the capture tool and the
# benchmarks need Linux and are not built; the Wine tests of the Linux build
# run these executables instead.
set(INVTRO_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(INVTRO_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)

# SSE2 for all floating point: x87 registers would keep excess precision, and
# the streaming thread would round otherwise than the pre-mix did. The C and
# C++ runtimes are linked in, so the executables need only the system's DLLs.
# These are every target's own options: a user's CMAKE_*_FLAGS come on top.
add_compile_options(-msse2 -mfpmath=sse)
add_link_options(-static -static-libgcc -static-libstdc++)

# Every intro executable's resources: icon, manifest and version.
include(release_facts)
configure_file(${PROJECT_SOURCE_DIR}/platform/win32/invtro.manifest.in
  ${PROJECT_BINARY_DIR}/platform/win32/invtro.manifest @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/platform/win32/invtro.rc.in
  ${PROJECT_BINARY_DIR}/platform/win32/invtro.rc @ONLY)

# The system's GL and GLU DLLs; their import libraries come with mingw.
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)
set(GLU_LIBRARY glu32)
set(OPENGL_INCLUDE_DIR "")
add_library(Threads::Threads INTERFACE IMPORTED)

# Small: nothing throws or asks for a type at run time, and unused functions
# are dropped at the link, with the symbols stripped. (Data is not given
# sections of its own: the linker would then put zeroed tables in the file.)
# The C runtime of the system formats text: mingw's own printf is 70 KB.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=0)
add_compile_options(-fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -ffunction-sections)
# No locks around the first pass through a function's static: the runtime's
# guard can throw. The intro's (the mixer's choice of loop) are first reached
# by the pre-mix on the main thread, before the streaming thread exists.
add_compile_options(-fno-threadsafe-statics)
add_link_options(-Wl,--gc-sections -s)
# No time of the link in the file header, so that two builds of one commit
# give the same executables (the linker still writes a valid checksum).
add_link_options(-Wl,--no-insert-timestamp)
# Whole-program optimisation brings the intro under its 160 KiB.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
