// The library's version. Same major version, same systems and same binary
// interface: a release that changed a single byte of any seed's report, any
// value at full precision, or the layout of a public type would be a new
// major version (and liborrery.so.N follows it).
#pragma once

#include <orrery/export.h>

#define ORRERY_VERSION_MAJOR 5
#define ORRERY_VERSION_MINOR 0
#define ORRERY_VERSION_PATCH 0
#define ORRERY_VERSION_STRING "5.0.0"

namespace orrery {

// ORRERY_VERSION_STRING of the library the program runs with.
ORRERY_API const char* version();

}  // namespace orrery
