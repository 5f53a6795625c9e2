# The Windows build's tests (preset windows), run under wine: the reference
# seeds (report, progress lines, every value of the dump, the draw trace), the
# signatures, the values signature and the parameters signature in-process; the C interface's golden
# reports (registered for every build in CMakeLists.txt); and orrery-lab and
# orrery run as a user runs them. The suites that start, limit and signal
# child processes are POSIX programs and stay in the other builds.
orrery_test_binary(orrery_core_tests core
  SOURCES
    core/golden_test.cpp
    core/signature_test.cpp
    core/values_signature_test.cpp
    core/parameters_signature_test.cpp
    core/trace_test.cpp
  LIBRARIES orrery_internal)

if(TARGET orrery AND TARGET orrery-lab)
  string(REPLACE ";" "\\;" golden_seeds_arg "${golden_seeds}")
  string(REPLACE ";" "\\;" emulator_arg "${CMAKE_CROSSCOMPILING_EMULATOR}")
  add_test(NAME ProgramsGolden.ReportsAndSignaturesOfTheProgramsThemselves
    COMMAND ${CMAKE_COMMAND}
      -DLAB=$<TARGET_FILE:orrery-lab>
      -DORRERY=$<TARGET_FILE:orrery>
      -DEMULATOR=${emulator_arg}
      -DGOLDEN_DIR=${CMAKE_CURRENT_SOURCE_DIR}/golden
      -DSEEDS=${golden_seeds_arg}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/programs-golden
      -P ${CMAKE_CURRENT_SOURCE_DIR}/program/golden_programs.cmake)
  set_tests_properties(ProgramsGolden.ReportsAndSignaturesOfTheProgramsThemselves PROPERTIES TIMEOUT 900)
endif()

# The bundle a Windows user unzips: cpack -G ZIP, unpacked elsewhere, built
# on from C and C++ with mingw-w64 through its CMake package, run under wine.
if(TARGET orrery AND TARGET orrery-lab AND TARGET orrery_shared)
  add_test(NAME Install.WindowsZipServesCAndCxxConsumers
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/check-windows-zip.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/windows-zip ${PROJECT_VERSION}
      ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(Install.WindowsZipServesCAndCxxConsumers PROPERTIES TIMEOUT 600)
endif()

# The worlds: their signature against the reference, and the small fixtures.
orrery_test_binary(orrery_worlds_tests worlds
  SOURCES
    worlds/stream_test.cpp
    worlds/worlds_fixtures_test.cpp
    worlds/worlds_signature_test.cpp
  LIBRARIES orrery_internal)
