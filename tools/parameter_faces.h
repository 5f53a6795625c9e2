// The faces of the model's parameters that are committed to the tree, made
// from include/orrery/parameters.h by orrery_record_faces: the TypeScript
// declarations of the npm package and the C# class Parameters.
#pragma once

#include <string>

namespace orrery_faces {

// web/npm/parameters.d.ts, whole.
std::string parameters_typescript();

// bindings/csharp/OrreryParameters.g.cs, whole.
std::string parameters_csharp();

}  // namespace orrery_faces
