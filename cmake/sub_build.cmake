# invtro_sub_build_inputs(<external project>)
# A build of this tree that the Linux build makes beside it (the Windows and
# the web build, an ExternalProject without BUILD_ALWAYS) runs its build step
# when a file of the tree has changed since, and not at every build, so that
# an unchanged build does nothing. The files are globbed again at each build,
# so a file added or removed is a change too. Build folders (build*, or any
# with a CMakeCache.txt), hidden ones and installed node modules are not the
# tree's.
function(invtro_sub_build_inputs project)
  file(GLOB entries RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
  set(inputs "")
  foreach(entry ${entries})
    set(path ${PROJECT_SOURCE_DIR}/${entry})
    if(entry MATCHES "^(build|\\.)" OR EXISTS ${path}/CMakeCache.txt
        OR path STREQUAL CMAKE_BINARY_DIR)
      continue()
    elseif(IS_DIRECTORY ${path})
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${path}/*)
      list(FILTER files EXCLUDE REGEX "/node_modules/|/__pycache__/")
      list(APPEND inputs ${files})
    else()
      list(APPEND inputs ${path})
    endif()
  endforeach()
  # The list itself, rewritten only when it differs: a file removed is a
  # change as well.
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${project}-inputs.txt)
  string(REPLACE ";" "\n" text "${inputs}")
  file(CONFIGURE OUTPUT ${listed} CONTENT "${text}\n" @ONLY)
  ExternalProject_Add_StepDependencies(${project} build ${inputs} ${listed})
endfunction()
