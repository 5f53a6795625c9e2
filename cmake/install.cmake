# cmake --install: the programs, the public headers, the library (static and
# shared), a CMake package, a pkg-config file, man pages, bash completion and
# the docs. Every installed file refers to others by relative paths only, so
# that the installed tree can be moved; cpack -G DEB packs the same tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

foreach(program orrery orrery-lab orrery-census)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(DIRECTORY include/orrery DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

set(orrery_installed_libraries orrery_library)
if(TARGET orrery_shared)
  list(APPEND orrery_installed_libraries orrery_shared)
endif()
install(TARGETS ${orrery_installed_libraries} EXPORT orreryTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Unspecified
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32 AND TARGET orrery_shared)
  # The DLL's exports, for MSVC's lib /def:orrery.def /machine:x64 /out:orrery.lib.
  install(FILES ${PROJECT_BINARY_DIR}/orrery.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# GCC writes the build directory into the optimiser's (LTO) sections of its
# objects, whatever the prefix maps say. The installed archive keeps only the
# machine code that -ffat-lto-objects puts beside them: a consumer links it
# with or without LTO, and the installed tree holds no path of this build.
get_target_property(orrery_library_ipo orrery_library INTERPROCEDURAL_OPTIMIZATION)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND orrery_library_ipo AND CMAKE_OBJCOPY)
  install(CODE "
    set(archive \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:orrery_library>\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --wildcard -R .gnu.lto_* -R .gnu.debuglto_* \"\${archive}\"
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"could not take the LTO sections out of \${archive}\")
    endif()")
endif()

set(orrery_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/orrery)
install(EXPORT orreryTargets NAMESPACE orrery:: DESTINATION ${orrery_cmake_dir})
configure_package_config_file(cmake/orreryConfig.cmake.in ${PROJECT_BINARY_DIR}/orreryConfig.cmake
  INSTALL_DESTINATION ${orrery_cmake_dir})
# Same major version, same systems.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/orreryConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/orreryConfig.cmake ${PROJECT_BINARY_DIR}/orreryConfigVersion.cmake
  DESTINATION ${orrery_cmake_dir})

# pkg-config: orrery (the shared library, or with --static and the linker's
# -static a program linked whole) and orrery-static (the archive, the rest
# as the compiler links it). pkg-config --static only adds libraries and
# cannot take the shared one away, hence the second module.
file(RELATIVE_PATH ORRERY_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ORRERY_PC_TO_PREFIX "${ORRERY_PC_TO_PREFIX}")
set(ORRERY_PC_STATIC_LIBS)
foreach(library IN LISTS ORRERY_STATIC_LINK_LIBRARIES)
  string(APPEND ORRERY_PC_STATIC_LIBS " -l${library}")
endforeach()
if(CMAKE_THREAD_LIBS_INIT)
  string(APPEND ORRERY_PC_STATIC_LIBS " ${CMAKE_THREAD_LIBS_INIT}")
endif()
string(STRIP "${ORRERY_PC_STATIC_LIBS}" ORRERY_PC_STATIC_LIBS)
set(ORRERY_PC_ARCHIVE ${CMAKE_STATIC_LIBRARY_PREFIX}orrery${CMAKE_STATIC_LIBRARY_SUFFIX})
# How a program finds the shared library when it runs, which differs by
# system: said in orrery.pc for the system it is installed on.
if(WIN32)
  set(ORRERY_PC_SHARED_NOTE [=[# The DLL, bin/orrery.dll, through its import library lib/liborrery.dll.a.
# A program linked with it finds orrery.dll when it starts in the program's
# own folder (copy it there) or on PATH. --static lists what a program
# linked whole (-static) needs besides; for the archive, use orrery-static
# and link with -static, which also puts the C++ run-time library and the
# threads inside the program (no libstdc++-6.dll, libgcc_s_seh-1.dll or
# libwinpthread-1.dll to ship).]=])
else()
  set(ORRERY_PC_SHARED_NOTE [=[# The shared library. A program linked with it finds it at run time in the
# loader's paths, by its rpath (-Wl,-rpath,${libdir}) or by LD_LIBRARY_PATH.
# --static lists what a program linked whole (-static) needs besides; for
# the archive with the rest linked as usual, use orrery-static.]=])
endif()
configure_file(cmake/orrery.pc.in ${PROJECT_BINARY_DIR}/orrery.pc @ONLY)
configure_file(cmake/orrery-static.pc.in ${PROJECT_BINARY_DIR}/orrery-static.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orrery.pc ${PROJECT_BINARY_DIR}/orrery-static.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES docs/man/orrery.1 docs/man/orrery-lab.1 docs/man/orrery-census.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES scripts/completion/orrery-lab.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME orrery-lab)
install(FILES scripts/completion/orrery-census.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME orrery-census)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}
  FILES_MATCHING PATTERN "*.md" PATTERN "*.json" PATTERN "*.svg" PATTERN "*.png" PATTERN "man" EXCLUDE)

set(CPACK_PACKAGE_NAME orrery)
set(CPACK_PACKAGE_VENDOR "Orrery")
set(CPACK_PACKAGE_CONTACT "Orrery developers <orrery@orrery.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Random planetary systems grown from a dust disc, the same for the same seed")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
if(ORRERY_CENSUS_MPI)
  # orrery-census built for MPI loads Open MPI's library.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libopenmpi3")
endif()
if(WIN32)
  # cpack -G ZIP: orrery-<version>-win64.zip, the installed tree in a
  # folder of that name. Programs and DLL are linked whole: they run on a
  # bare Windows with nothing beside them.
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)
