# The subsystem libraries compile against the GL headers only; each
# executable links exactly one GL: the window system's (libGL) for the intro,
# or Mesa's offscreen one (OSMesa) for the capture tool and the tests. GLU is
# the same for both, so it travels with the libraries that call it and lands
# after them on every link line.
add_library(invtro_gl_headers INTERFACE)
target_include_directories(invtro_gl_headers INTERFACE ${OPENGL_INCLUDE_DIR})
target_link_libraries(invtro_gl_headers INTERFACE ${GLU_LIBRARY})

function(invtro_link_window_gl target)
  target_link_libraries(${target} PRIVATE OpenGL::GL)
endfunction()

function(invtro_link_offscreen_gl target)
  target_link_libraries(${target} PRIVATE OSMesa::OSMesa)
endfunction()

# In a sanitizer build, every executable gets the project's sanitizer defaults.
function(invtro_sanitizer_defaults target)
  if(INVTRO_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
  endif()
endfunction()

# invtro_add_intro(<name> [FULLSCREEN 0|1] [SOUND 0|1] [ANTIALIAS 0|1]
#                  [LOOP 0|1] [LANGUAGE n] [ALL_PAGES 0|1] [BACKEND <platform library>]
#                  [OFFSCREEN])
# An intro executable with its settings compiled in. Without arguments the
# settings are the cache options' and the backend is the system's own.
# OFFSCREEN draws on Mesa's offscreen context instead of a window: the
# offscreen backend with OSMesa's GL.
function(invtro_add_intro name)
  cmake_parse_arguments(I "OFFSCREEN" "FULLSCREEN;SOUND;ANTIALIAS;LOOP;LANGUAGE;ALL_PAGES;BACKEND" "" ${ARGN})
  foreach(s FULLSCREEN SOUND ANTIALIAS LOOP ALL_PAGES)
    if(NOT DEFINED I_${s})
      if(INVTRO_${s})
        set(I_${s} 1)
      else()
        set(I_${s} 0)
      endif()
    endif()
  endforeach()
  if(NOT DEFINED I_LANGUAGE)
    set(I_LANGUAGE ${INVTRO_LANGUAGE})
  endif()
  add_executable(${name} ${PROJECT_SOURCE_DIR}/shell/built_settings.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  target_compile_definitions(${name} PRIVATE
    INVTRO_FULLSCREEN=${I_FULLSCREEN} INVTRO_SOUND=${I_SOUND}
    INVTRO_ANTIALIAS=${I_ANTIALIAS} INVTRO_LOOP=${I_LOOP}
    INVTRO_LANGUAGE=${I_LANGUAGE} INVTRO_ALL_PAGES=${I_ALL_PAGES})
  if(I_ALL_PAGES)
    target_link_libraries(${name} PRIVATE invtro_invitation_pages invtro_data_all_pages)
  endif()
  if(I_OFFSCREEN)
    target_link_libraries(${name} PRIVATE invtro_shell invtro_platform_offscreen)
  elseif(I_BACKEND)
    target_link_libraries(${name} PRIVATE invtro_shell ${I_BACKEND})
  elseif(WIN32)
    # A GUI executable with its icon, manifest and version as resources.
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    target_sources(${name} PRIVATE ${PROJECT_BINARY_DIR}/platform/win32/invtro.rc)
    target_compile_definitions(${name} PRIVATE $<$<COMPILE_LANGUAGE:RC>:INVTRO_EXE_NAME=${name}>)
    target_link_libraries(${name} PRIVATE invtro_shell invtro_platform_win32)
  elseif(EMSCRIPTEN)
    invtro_web_page(${name})
  else()
    target_link_libraries(${name} PRIVATE invtro_shell invtro_platform_sdl2)
  endif()
  if(I_OFFSCREEN)
    invtro_link_offscreen_gl(${name})
  else()
    invtro_link_window_gl(${name})
  endif()
  invtro_sanitizer_defaults(${name})
endfunction()
