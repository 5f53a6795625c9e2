# orrery_embed_text(<target>... INPUT <file> OUTPUT <name>): the text of a
# source file (a script, say, that is easier to read and check as a file of
# its own) as a C++ string literal that a source of the targets includes as
# "<name>". The literal is written under the build tree when CMake runs, and
# again whenever the file changes (the build runs CMake first then), and
# holds the file's bytes exactly.
function(orrery_embed_text)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "INPUT;OUTPUT" "TARGETS")
  file(READ ${ARG_INPUT} text)
  # The raw string ends at the first )TEXT" in it.
  string(FIND "${text}" ")TEXT\"" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${ARG_INPUT} holds )TEXT\" and cannot be put in a raw string")
  endif()
  file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${ARG_INPUT})
  set(dir ${PROJECT_BINARY_DIR}/embedded)
  # Written only when it changes, so that nothing rebuilds in vain.
  file(CONFIGURE OUTPUT ${dir}/${ARG_OUTPUT}
    CONTENT "// The text of @source@, made by cmake/embed_text.cmake: edit that file, not this one.\nR\"TEXT(@text@)TEXT\"\n"
    @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_INPUT})
  foreach(target IN LISTS ARG_TARGETS)
    target_include_directories(${target} PRIVATE ${dir})
  endforeach()
endfunction()
