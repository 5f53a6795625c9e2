// Marks what the shared library exports. The library is built with hidden
// visibility, so that only its public interface is visible to programs that
// link it; everything else stays private to it.
//
// On Windows the mark is __declspec(dllexport) while orrery.dll is built
// (ORRERY_BUILDING_SHARED) and __declspec(dllimport) in code that uses the
// DLL. Code that links the static library defines ORRERY_STATIC, and then
// nothing is marked: the CMake target orrery::orrery carries that definition
// to its users; without CMake, pass -DORRERY_STATIC (/DORRERY_STATIC) to the
// compiler yourself.
#pragma once

#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(ORRERY_STATIC)
#define ORRERY_API
#elif defined(ORRERY_BUILDING_SHARED)
#define ORRERY_API __declspec(dllexport)
#else
#define ORRERY_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define ORRERY_API __attribute__((visibility("default")))
#else
#define ORRERY_API
#endif
