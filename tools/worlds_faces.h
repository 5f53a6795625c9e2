// The committed faces of the worlds, made by orrery_record_faces from their
// one description (include/orrery/worlds_fields.h): the npm package's
// TypeScript declarations, the C# structs and classes, the Python stubs'
// worlds part and the tables of docs/worlds.md.
#pragma once

#include <string>
#include <vector>

namespace orrery::worlds_faces {

// A file made whole, under the source tree.
struct WholeFile {
    std::string path;
    std::string text;
};

// The part of a file between a marker line and the end line.
struct Part {
    std::string path;
    std::string marker;
    std::string content;
};

std::vector<WholeFile> whole_files();

// `made_from` is the marker's text that says where a part comes from.
std::vector<Part> parts();

}  // namespace orrery::worlds_faces
