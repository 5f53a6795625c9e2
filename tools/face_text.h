// Text helpers of the generators of the committed faces (record, worlds and
// parameters): one copy, so that every generated file names, escapes and
// wraps its words alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orrery_faces::text {

// mass_ratio -> MassRatio, as C# names members.
inline std::string pascal(std::string_view name) {
    std::string out;
    bool up = true;
    for (char c : name) {
        if (c == '_') {
            up = true;
            continue;
        }
        out += up && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        up = false;
    }
    return out;
}

// Text for an XML doc comment.
inline std::string xml(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Words wrapped at `width` columns, each line starting with `prefix`; a word
// longer than a line stands alone on its own.
inline std::string wrapped(std::string_view text, std::string_view prefix, std::size_t width) {
    std::string out, line(prefix);
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        if (!first && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = std::string(prefix);
            first = true;
        }
        if (!first) line += ' ';
        line += word;
        first = false;
        at = end + 1;
    }
    return out + line + "\n";
}

}  // namespace orrery_faces::text
