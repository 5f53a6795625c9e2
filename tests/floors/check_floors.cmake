# Checks the floors of the library's sources: every #include "..." in a file
# under ROOT names a header of the file's own floor or a lower one, by the
# floor map MAP (see floors.txt). Prints each file that breaks the rule and
# fails; also fails on a file, or an include, in a folder that has no floor,
# and on a file named in the map that does not exist. An include that names no
# file under ROOT (one the build makes) is judged by its path.
#
#   cmake -DROOT=src -DMAP=tests/floors/floors.txt -P check_floors.cmake
#
# With -DEXPECT=file, the check of the check: it passes only when the
# problems found are exactly the lines of that file, in any order.
cmake_minimum_required(VERSION 3.25)

foreach(arg ROOT MAP)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "check_floors: -D${arg}=... is required")
  endif()
endforeach()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "check_floors: ${ROOT} is not a folder")
endif()

# The map: "path floor" per line, # starts a comment.
set(problems)
set(map_files)
file(STRINGS "${MAP}" map_lines)
foreach(line IN LISTS map_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([^ \t]+)[ \t]+([0-9]+)$")
    message(FATAL_ERROR "check_floors: ${MAP}: cannot read the line '${line}' (a path and a floor)")
  endif()
  set(path "${CMAKE_MATCH_1}")
  set("floor_of__${path}" "${CMAKE_MATCH_2}")
  if(path MATCHES "/")
    list(APPEND map_files "${path}")
  endif()
endforeach()

# The floor of a path under ROOT: its own line, or its top folder's.
function(floor_of path out)
  if(DEFINED "floor_of__${path}")
    set(${out} "${floor_of__${path}}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" top "${path}")
  if(NOT path STREQUAL top AND DEFINED "floor_of__${top}")
    set(${out} "${floor_of__${top}}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

foreach(path IN LISTS map_files)
  if(NOT EXISTS "${ROOT}/${path}")
    list(APPEND problems "${path}: named in the floor map, but there is no such file")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.c" "${ROOT}/*.cpp"
     "${ROOT}/*.inc")
list(SORT sources)
set(include_count 0)
foreach(source IN LISTS sources)
  floor_of("${source}" floor)
  if(floor STREQUAL "")
    list(APPEND problems "${source}: its folder has no floor in the map")
    continue()
  endif()
  get_filename_component(dir "${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    math(EXPR include_count "${include_count} + 1")
    # As the compiler looks: beside the file first, then from ROOT. A file
    # made by the build (not under ROOT) stands on the floor of its path.
    if(NOT dir STREQUAL "" AND EXISTS "${ROOT}/${dir}/${name}")
      set(target "${dir}/${name}")
    else()
      set(target "${name}")
    endif()
    floor_of("${target}" target_floor)
    if(target_floor STREQUAL "")
      list(APPEND problems "${source}: includes \"${name}\", whose folder has no floor in the map")
    elseif(target_floor GREATER floor)
      list(APPEND problems
           "${source} (floor ${floor}) includes \"${name}\" (floor ${target_floor}), a higher floor")
    endif()
  endforeach()
endforeach()

list(LENGTH sources source_count)
if(DEFINED EXPECT)
  file(STRINGS "${EXPECT}" expected)
  list(SORT expected)
  list(SORT problems)
  if(NOT problems STREQUAL expected)
    list(JOIN expected "\n  " expected_text)
    list(JOIN problems "\n  " found_text)
    message(FATAL_ERROR "check_floors: expected these problems:\n  ${expected_text}\nfound:\n  ${found_text}")
  endif()
  list(LENGTH problems problem_count)
  message(STATUS "check_floors: the ${problem_count} planted problems found, and no others")
elseif(problems)
  list(JOIN problems "\n  " found_text)
  message(FATAL_ERROR "check_floors: a file includes a header of a higher floor, or is not on the map (${MAP}):\n  ${found_text}")
else()
  message(STATUS "check_floors: ${source_count} files, ${include_count} includes, each of its own floor or lower")
endif()
