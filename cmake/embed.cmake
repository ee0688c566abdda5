# invtro_embed(<target> <symbol> <file> [SIZE_WORD])
# Compiles <file> into <target> as `const unsigned char <symbol>[]` with
# `const unsigned <symbol>Size`. With SIZE_WORD the bytes are preceded by
# their count as a 32-bit little-endian word, the form the intro keeps its
# module and its images in.
function(invtro_embed target symbol file)
  cmake_parse_arguments(E "SIZE_WORD" "" "" ${ARGN})
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp)
  set(word 0)
  if(E_SIZE_WORD)
    set(word 1)
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol} -DSIZE_WORD=${word}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "Embedding ${file} as ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
