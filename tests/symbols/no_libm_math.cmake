# Fails if any of the given binaries still takes pow, exp or log from the C
# library: the model's values must come from the library's own correctly
# rounded functions, whatever C library the machine has. Run by ctest:
#   cmake -DNM=nm -DBINARIES="a;b;c" -P no_libm_math.cmake
foreach(binary IN LISTS BINARIES)
  if(NOT EXISTS "${binary}")
    message(FATAL_ERROR "no such binary: ${binary}")
  endif()
  # -D: the dynamic symbols of shared objects and programs; an archive's
  # members are read with the plain table.
  if(binary MATCHES "\\.a$")
    set(args --undefined-only)
  else()
    set(args -D --undefined-only)
  endif()
  execute_process(COMMAND ${NM} ${args} "${binary}" OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${binary}")
  endif()
  string(REGEX MATCHALL "[ \t]U[ \t]+(pow|exp|log)(@[^\n]*)?\n" found "${out}")
  if(found)
    message(FATAL_ERROR "${binary} takes from the C library: ${found}")
  endif()
  message(STATUS "${binary}: no pow, exp or log from the C library")
endforeach()
