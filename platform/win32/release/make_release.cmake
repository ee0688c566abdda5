# Writes the party release (cmake -P, from the release target):
#   RELEASE_DIR/NAME.zip   invtro.exe, invtro-windowed.exe, the .nfo,
#                          file_id.diz and a 640x480 screenshot
#   RELEASE_DIR/NAME.mp4   the video of the run
# Variables: RELEASE_DIR NAME INTRO WINDOWED NFO DIZ SCREENSHOT TICK CAPTURE
#            LANGUAGE ANTIALIAS
foreach(v RELEASE_DIR NAME INTRO WINDOWED NFO DIZ SCREENSHOT TICK CAPTURE LANGUAGE ANTIALIAS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "make_release.cmake: ${v} not given")
  endif()
endforeach()
if(NOT EXISTS "${CAPTURE}")
  message(FATAL_ERROR "no invtro-capture at ${CAPTURE}: build it in the native build that "
    "INVTRO_NATIVE_BUILD names (it needs OSMesa and libpng), or leave INVTRO_NATIVE_BUILD "
    "empty to have the release target build one")
endif()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result})")
  endif()
endfunction()

set(settings --language ${LANGUAGE} --antialias ${ANTIALIAS})
set(staging ${RELEASE_DIR}/${NAME})
file(REMOVE_RECURSE ${RELEASE_DIR})
file(MAKE_DIRECTORY ${staging})

file(COPY_FILE ${INTRO} ${staging}/invtro.exe)
file(COPY_FILE ${WINDOWED} ${staging}/invtro-windowed.exe)
file(COPY_FILE ${NFO} ${staging}/${NAME}.nfo)
file(COPY_FILE ${DIZ} ${staging}/file_id.diz)

message(STATUS "Screenshot at tick ${TICK}")
run("the screenshot" ${CAPTURE} --ticks ${TICK} --out ${RELEASE_DIR}/shot ${settings})
string(LENGTH "000${TICK}" length)
math(EXPR from "${length} - 4")
string(SUBSTRING "000${TICK}" ${from} 4 padded)
file(COPY_FILE ${RELEASE_DIR}/shot/tick-${padded}.png ${staging}/${SCREENSHOT})
file(REMOVE_RECURSE ${RELEASE_DIR}/shot)

# The files in the order the .nfo lists them, dated by the release, not by
# the build.
set(files invtro.exe invtro-windowed.exe ${NAME}.nfo file_id.diz ${SCREENSHOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${RELEASE_DIR}/${NAME}.zip --format=zip
                        --mtime=2026-12-21 ${files}
                WORKING_DIRECTORY ${staging} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zipping failed (${result})")
endif()
file(REMOVE_RECURSE ${staging})

message(STATUS "Video of the run")
run("the video" ${CAPTURE} --video ${RELEASE_DIR}/${NAME}.mp4 ${settings})
message(STATUS "Release: ${RELEASE_DIR}/${NAME}.zip and ${NAME}.mp4")
