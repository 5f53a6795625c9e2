# The Unity package as the build makes it (bindings/csharp/unity): its
# layout, a .meta with a GUID of its own beside every file and folder, each
# native library marked for its platform alone, package.json read as JSON
# with the library's version, and its Runtime compiled by mono's mcs, whose
# SafeHandle constructors stay through code stripping. No Unity is run here.
#   cmake -DSOURCE_DIR= -DWORK_DIR= -DVERSION= -DLINUX_LIBRARY= -DWINDOWS_LIBRARY= -DMCS= -DMONO= -P unity_package_test.cmake
set(package ${WORK_DIR}/com.orrery.orrery)
execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${package} -DSOURCE_DIR=${SOURCE_DIR} -DVERSION=${VERSION}
    -DLINUX_LIBRARY=${LINUX_LIBRARY} -DWINDOWS_LIBRARY=${WINDOWS_LIBRARY}
    -P ${SOURCE_DIR}/bindings/csharp/unity/unity_package.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the package was not made:\n${out}")
endif()

set(expected
  package.json
  Runtime Runtime/Orrery.cs Runtime/OrreryRecord.g.cs Runtime/OrreryJson.cs Runtime/OrreryWorlds.cs
  Runtime/OrreryWorlds.g.cs Runtime/OrreryParameters.cs Runtime/OrreryParameters.g.cs Runtime/Orrery.asmdef
  Plugins Plugins/Linux Plugins/Linux/x86_64 Plugins/Linux/x86_64/liborrery.so
  Plugins/Windows Plugins/Windows/x86_64 Plugins/Windows/x86_64/orrery.dll)
file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE ${package} ${package}/*)
set(assets ${found})
list(FILTER assets EXCLUDE REGEX "\\.meta$")
list(SORT assets)
set(want ${expected})
list(SORT want)
if(NOT assets STREQUAL want)
  message(FATAL_ERROR "the package holds\n  ${assets}\nnot\n  ${want}")
endif()

# A .meta for each, and no two GUIDs alike.
set(guids)
foreach(path IN LISTS expected)
  if(NOT EXISTS ${package}/${path}.meta)
    message(FATAL_ERROR "${path} has no .meta: Unity ignores it in a package")
  endif()
  file(READ ${package}/${path}.meta meta)
  if(NOT meta MATCHES "^fileFormatVersion: 2\nguid: ([0-9a-f]+)\n")
    message(FATAL_ERROR "${path}.meta has no GUID:\n${meta}")
  endif()
  set(guid ${CMAKE_MATCH_1})
  string(LENGTH "${guid}" length)
  if(NOT length EQUAL 32)
    message(FATAL_ERROR "${path}.meta: a GUID of ${length} digits")
  endif()
  list(APPEND guids ${guid})
endforeach()
set(unique ${guids})
list(REMOVE_DUPLICATES unique)
list(LENGTH guids n)
list(LENGTH unique m)
if(NOT n EQUAL m)
  message(FATAL_ERROR "two .meta files share a GUID")
endif()

# Each library for its own platform only: its editor and 64-bit player on,
# the other system's player excluded.
foreach(row "Linux/x86_64/liborrery.so|Linux|Linux64|Win64" "Windows/x86_64/orrery.dll|Windows|Win64|Linux64")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 path)
  list(GET row 1 os)
  list(GET row 2 on)
  list(GET row 3 off)
  file(READ ${package}/Plugins/${path}.meta meta)
  if(NOT meta MATCHES "PluginImporter:"
     OR NOT meta MATCHES "Exclude ${on}: 0\n" OR NOT meta MATCHES "Exclude ${off}: 1\n"
     OR NOT meta MATCHES "Editor: Editor\n    second:\n      enabled: 1\n      settings:\n        CPU: x86_64\n        DefaultValueInitialized: true\n        OS: ${os}\n"
     OR NOT meta MATCHES "Standalone: ${on}\n    second:\n      enabled: 1\n      settings:\n        CPU: x86_64\n"
     OR meta MATCHES "Standalone: ${off}")
    message(FATAL_ERROR "Plugins/${path}.meta does not mark it for ${os} alone:\n${meta}")
  endif()
endforeach()
file(SHA256 ${LINUX_LIBRARY} a)
file(SHA256 ${package}/Plugins/Linux/x86_64/liborrery.so b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "the Linux plugin is not the library built")
endif()

file(READ ${package}/package.json json)
string(JSON name GET "${json}" name)
string(JSON version GET "${json}" version)
string(JSON unity GET "${json}" unity)
if(NOT name STREQUAL "com.orrery.orrery" OR NOT version STREQUAL VERSION OR NOT unity MATCHES "^20[0-9][0-9]\\.[0-9]$")
  message(FATAL_ERROR "package.json: name ${name}, version ${version}, unity ${unity}")
endif()
file(READ ${package}/Runtime/Orrery.asmdef asmdef)
string(JSON assembly GET "${asmdef}" name)
string(JSON no_engine GET "${asmdef}" noEngineReferences)
if(NOT assembly STREQUAL "Orrery" OR NOT no_engine)
  message(FATAL_ERROR "Orrery.asmdef: ${asmdef}")
endif()

# The Runtime compiles on its own, and keeps its handles' constructors.
execute_process(COMMAND ${MCS} -nologo -warnaserror+ -target:library -out:${WORK_DIR}/Orrery.dll
    ${package}/Runtime/Orrery.cs ${package}/Runtime/OrreryRecord.g.cs ${package}/Runtime/OrreryJson.cs
    ${package}/Runtime/OrreryWorlds.cs ${package}/Runtime/OrreryWorlds.g.cs
    ${package}/Runtime/OrreryParameters.cs ${package}/Runtime/OrreryParameters.g.cs
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcs does not compile the package's Runtime:\n${out}")
endif()
execute_process(COMMAND ${MCS} -nologo -warnaserror+ -out:${WORK_DIR}/UnityPackageCheck.exe
    ${SOURCE_DIR}/tests/csharp/UnityPackageCheck.cs RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcs: UnityPackageCheck.cs:\n${out}")
endif()
execute_process(COMMAND ${MONO} ${WORK_DIR}/UnityPackageCheck.exe ${WORK_DIR}/Orrery.dll
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the Runtime assembly fails its checks")
endif()
