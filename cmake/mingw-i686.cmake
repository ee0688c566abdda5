# Cross-builds the 32-bit Windows executables with Debian's i686 mingw-w64
# compiler (the win32 thread model: the intro starts its thread itself).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# What the executables need (SSE2 for all floating point, the runtimes linked
# in) is set on the targets by cmake/win32.cmake, so that flags of your own
# (CMAKE_CXX_FLAGS, CMAKE_EXE_LINKER_FLAGS) add to it instead of replacing it.
set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "Build type")
