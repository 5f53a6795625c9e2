# The programs as a user runs them, where the suites that start child
# processes do not run (the Windows build, under wine): orrery-lab's report
# of every reference seed, byte for byte; the bench's signature of seeds
# 1..5000 and its values signature of seeds 1..20000 against the references;
# a batch written to a named file in place of an earlier one; and orrery
# writing a report of the clock's system.
# -D LAB, ORRERY (the programs), EMULATOR (;-list, may be empty), GOLDEN_DIR,
#    SEEDS (;-list), WORK_DIR
foreach(v LAB ORRERY GOLDEN_DIR SEEDS WORK_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "${v} is not set")
  endif()
endforeach()

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# stdout and stderr of one run; a run that does not exit 0 is a failure.
function(run out_var)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit status ${rc}: ${ARGN}\n${out}\n${err}")
  endif()
  if(NOT err STREQUAL "")
    message(SEND_ERROR "${ARGN}: unexpected error output:\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(reference range out_var)
  file(STRINGS ${GOLDEN_DIR}/bench-signatures.txt lines REGEX "^${range} ")
  if(NOT lines MATCHES "^${range} ([0-9a-f]+)$")
    message(FATAL_ERROR "no reference signature for ${range} in bench-signatures.txt")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

list(LENGTH SEEDS seed_count)
if(seed_count LESS 6)
  message(FATAL_ERROR "only ${seed_count} reference seeds: ${SEEDS}")
endif()
foreach(seed IN LISTS SEEDS)
  run(got ${LAB} show --seed ${seed})
  file(READ ${GOLDEN_DIR}/seed-${seed}/New.System want)
  if(NOT got STREQUAL want)
    fail("seed ${seed}: orrery-lab show differs from the reference New.System")
  endif()
endforeach()

# A named output is written to a temporary file and put in the place of the
# earlier file only when finished: the same bytes as on standard output (no
# carriage returns), and nothing else left in the directory.
file(MAKE_DIRECTORY ${WORK_DIR}/named)
file(WRITE ${WORK_DIR}/named/batch.csv "an earlier batch\n")
run(to_stdout ${LAB} batch --seeds 0..30 --format csv)
run(said ${LAB} batch --seeds 0..30 --format csv -o named/batch.csv)
file(READ ${WORK_DIR}/named/batch.csv to_file)
if(NOT to_file STREQUAL to_stdout OR to_file STREQUAL "" OR NOT said STREQUAL "")
  fail("orrery-lab batch -o named/batch.csv differs from the same batch on standard output")
endif()
file(GLOB left RELATIVE ${WORK_DIR}/named ${WORK_DIR}/named/*)
if(NOT left STREQUAL "batch.csv")
  fail("orrery-lab batch -o named/batch.csv left: ${left}")
endif()

reference("1..5000" want)
run(got ${LAB} bench --seeds 1..5000 --expect ${want})
if(NOT got MATCHES "\nsignature ${want}\nmatches the expected signature ${want}\n$")
  fail("orrery-lab bench --seeds 1..5000 does not give ${want}:\n${got}")
endif()

reference("values 1..20000" want)
execute_process(COMMAND ${EMULATOR} ${LAB} bench --values --seeds 1..20000 --expect ${want}
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE got ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0 OR NOT got MATCHES "\nvalues signature ${want}\nmatches the expected signature ${want}\n$")
  fail("orrery-lab bench --values --seeds 1..20000 does not give ${want} (exit status ${rc}):\n${got}${err}")
endif()

# orrery takes the clock's seed, so its report cannot be compared with a
# reference; it must run, write New.System with the report's lines, and end
# every line in a newline alone, as on every platform.
run(progress ${ORRERY})
file(READ ${WORK_DIR}/New.System report)
if(NOT report MATCHES "^                         SYSTEM  CHARACTERISTICS\nMass of central star: .*\nPlanet #1:\n")
  fail("orrery's New.System does not read as a report:\n${report}")
endif()
if(report MATCHES "\r" OR progress MATCHES "\r")
  fail("orrery wrote carriage returns")
endif()
if(NOT progress MATCHES "^((\\.\\. [^\n]*|Collision between two planetesimals!)\n)+$")
  fail("orrery's progress lines are not what they should be:\n${progress}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
message(STATUS "reference reports of ${SEEDS}, a named output, signature of 1..5000, values signature of 1..20000: all as the references")
