#include "common/parse.h"

#include <stdexcept>
#include <string_view>

#include "common/errors.h"

namespace orrery::common {

namespace {

// The library's parsers say what they could not read; on the command line
// that is a usage error.
template <class Parse>
auto as_usage_error(Parse parse) {
    try {
        return parse();
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
}

}  // namespace

std::uint32_t parse_seed(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_seed(std::string_view(text)); });
}

std::uint32_t seed_from_utc(const std::string& text) {
    return as_usage_error([&] { return orrery::seed_from_utc(std::string_view(text)); });
}

SeedRange parse_seed_range(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_seed_range(std::string_view(text)); });
}

SeedList parse_seed_list(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_seed_list(std::string_view(text)); });
}

Interval parse_interval(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_interval(std::string_view(text)); });
}

}  // namespace orrery::common
