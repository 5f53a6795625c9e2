// A system as the objects the package's system() gives: its star and planets
// with every field of the record, null where a field has no value.
#pragma once

#include <emscripten/val.h>

#include <orrery/system.h>

namespace orrery_web {

emscripten::val record_value(const orrery::System& system);

}  // namespace orrery_web
