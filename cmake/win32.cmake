# The Windows build (cmake/mingw-i686.cmake): the intro as a GUI executable
# and xmrender as a console one. The tests, the capture tool and the
# benchmarks need Linux and are not built; the Wine tests of the Linux build
# run these executables instead.
set(INVTRO_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(INVTRO_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)

# The system's GL and GLU DLLs; their import libraries come with mingw.
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)
set(GLU_LIBRARY glu32)
set(OPENGL_INCLUDE_DIR "")
add_library(Threads::Threads INTERFACE IMPORTED)

# Small: nothing throws or asks for a type at run time, and unused functions
# and data are dropped at the link, with the symbols stripped.
add_compile_options(-fno-exceptions -fno-rtti -ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -s)
