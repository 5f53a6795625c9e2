# The files a release carries agree with the build's version: the citation
# names it, the changelog has its heading, and the licence is there to ship.
# Run as: cmake -DSOURCE=<dir> -DVERSION=<x.y.z> -P check_release_files.cmake
if(NOT EXISTS "${SOURCE}/LICENSE")
  message(FATAL_ERROR "there is no LICENSE at the root")
endif()
file(READ "${SOURCE}/LICENSE" licence)
if(NOT licence MATCHES "^MIT License")
  message(FATAL_ERROR "LICENSE is not the MIT licence the packages' metadata name")
endif()
file(STRINGS "${SOURCE}/CITATION.cff" cited REGEX "^version: ")
if(NOT cited STREQUAL "version: ${VERSION}")
  message(FATAL_ERROR "CITATION.cff says '${cited}', the build is ${VERSION}")
endif()
file(STRINGS "${SOURCE}/CHANGELOG.md" headings REGEX "^## ${VERSION} ")
if(NOT headings)
  message(FATAL_ERROR "CHANGELOG.md has no heading for ${VERSION}")
endif()
