# Writes the party release (cmake -P, from the release targets), in one of
# two parts:
#   PART=zip     RELEASE_DIR/NAME.zip: the executables, the .nfo,
#                file_id.diz, the font's licence and two 640x480 screenshots
#                (the intro's and one of the whole invitation's page 2)
#   PART=videos  RELEASE_DIR/NAME.mp4, the video of the intro, and
#                NAME-CODE.mp4, the whole invitation in each language
# Variables: PART RELEASE_DIR NAME CAPTURE LANGUAGE ANTIALIAS; for the zip
# PYTHON ZIP_SCRIPT DATE EXECUTABLES (a file naming one executable a line)
# NFO DIZ LICENCE LICENCE_NAME SCREENSHOT TICK PAGE2_SCREENSHOT PAGE2_TICK;
# for the videos LANGUAGE_CODES (by language, comma-separated).
foreach(v PART RELEASE_DIR NAME CAPTURE LANGUAGE ANTIALIAS)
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

# Captures one tick into the staging folder under the given name.
function(screenshot tick file)
  set(shot ${RELEASE_DIR}/shot)
  file(REMOVE_RECURSE ${shot})
  run("the screenshot at tick ${tick}" ${CAPTURE} --ticks ${tick} --out ${shot} ${settings}
      ${ARGN})
  string(LENGTH "000${tick}" length)
  math(EXPR from "${length} - 4")
  string(SUBSTRING "000${tick}" ${from} 4 padded)
  file(COPY_FILE ${shot}/tick-${padded}.png ${staging}/${file})
  file(REMOVE_RECURSE ${shot})
endfunction()

if(PART STREQUAL "zip")
  set(staging ${RELEASE_DIR}/${NAME})
  file(REMOVE_RECURSE ${staging})
  file(REMOVE ${RELEASE_DIR}/${NAME}.zip)
  file(MAKE_DIRECTORY ${staging})

  # The files in the order the .nfo lists them.
  file(STRINGS ${EXECUTABLES} executables)
  set(files "")
  foreach(exe ${executables})
    get_filename_component(file ${exe} NAME)
    file(COPY_FILE ${exe} ${staging}/${file})
    list(APPEND files ${file})
  endforeach()
  file(COPY_FILE ${NFO} ${staging}/${NAME}.nfo)
  file(COPY_FILE ${DIZ} ${staging}/file_id.diz)
  file(COPY_FILE ${LICENCE} ${staging}/${LICENCE_NAME})
  message(STATUS "Screenshots at tick ${TICK} and, of the whole invitation, ${PAGE2_TICK}")
  screenshot(${TICK} ${SCREENSHOT})
  screenshot(${PAGE2_TICK} ${PAGE2_SCREENSHOT} --all-pages)
  list(APPEND files ${NAME}.nfo file_id.diz ${LICENCE_NAME} ${SCREENSHOT} ${PAGE2_SCREENSHOT})

  # Dated by the release, not by the build, so that two builds give the
  # same zip.
  run("zipping" ${PYTHON} ${ZIP_SCRIPT} ${RELEASE_DIR}/${NAME}.zip ${DATE} ${staging} ${files})
  file(REMOVE_RECURSE ${staging})
  message(STATUS "Release: ${RELEASE_DIR}/${NAME}.zip")
elseif(PART STREQUAL "videos")
  message(STATUS "Video of the intro")
  run("the video" ${CAPTURE} --video ${RELEASE_DIR}/${NAME}.mp4 ${settings})
  string(REPLACE "," ";" codes "${LANGUAGE_CODES}")
  set(language 0)
  foreach(code ${codes})
    message(STATUS "Video of the whole invitation in ${code}")
    run("the video in ${code}" ${CAPTURE} --all-pages --language ${language}
        --antialias ${ANTIALIAS} --video ${RELEASE_DIR}/${NAME}-${code}.mp4)
    math(EXPR language "${language} + 1")
  endforeach()
  message(STATUS "Videos: ${RELEASE_DIR}/${NAME}.mp4 and ${NAME}-{${LANGUAGE_CODES}}.mp4")
else()
  message(FATAL_ERROR "make_release.cmake: PART is zip or videos, not ${PART}")
endif()
