# The browser build (emcmake, scripts/build_web.sh): the intro as a page on
# WebGL and Web Audio (platform/web/) and xmrender as a node program. The
# tests, the capture tool and the benchmarks need Linux and are not built;
# the Linux build's tests of label web run these.
set(INVTRO_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(INVTRO_BENCHMARKS OFF CACHE BOOL "Build the benchmarks" FORCE)

# GL 1.1 is emscripten's legacy emulation over WebGL; the display lists
# and the mipmap builder it lacks are the backend's (platform/web/).
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS
  "-sLEGACY_GL_EMULATION=1;-sGL_UNSAFE_OPTS=0")
set(GLU_LIBRARY "")
set(OPENGL_INCLUDE_DIR "")
add_library(Threads::Threads INTERFACE IMPORTED)

# Small and fast: nothing throws or asks for a type at run time.
add_compile_options(-fno-exceptions -fno-rtti)
add_link_options(-sALLOW_MEMORY_GROWTH=1)

# emscripten's optimising link runs node tools that live in Debian's node
# path; a node that does not look there fails the link ("Cannot find module
# 'acorn'"), so every link is run with it.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
