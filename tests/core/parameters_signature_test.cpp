// The parameters signature: systems grown with other parameters than the
// model's own must be the same, to the last bit, on every platform, as the
// defaults' are. Each point of tests/golden/parameters-signatures.txt is
// checked against the values signature of its seeds.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include <orrery/orrery.h>

namespace orrery::testing {
namespace {

struct Point {
    std::string seeds;
    std::vector<std::string> assignments;
    std::string signature;
};

std::vector<Point> reference_points() {
    std::istringstream in(golden_top_file("parameters-signatures.txt"));
    std::vector<Point> points;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.size() < 3) {
            ADD_FAILURE() << "a point needs seeds, parameters and a signature: " << line;
            continue;
        }
        points.push_back({tokens.front(), {tokens.begin() + 1, tokens.end() - 1}, tokens.back()});
    }
    return points;
}

TEST(ParametersSignature, EveryPointGivesItsReference) {
    const std::vector<Point> points = reference_points();
    ASSERT_FALSE(points.empty()) << "no points in parameters-signatures.txt";
    for (const Point& point : points) {
        Parameters parameters;
        for (const std::string& assignment : point.assignments) {
            const std::optional<std::string> why = set_parameter(parameters, assignment);
            ASSERT_FALSE(why.has_value()) << *why;
        }
        ASSERT_FALSE(is_model_default(parameters)) << point.seeds << ": a point must move some parameter";
        const std::optional<std::string> problem = parameters_problem(parameters);
        ASSERT_FALSE(problem.has_value()) << *problem;
        EXPECT_EQ(signature_hex(values_signature(parse_seed_range(point.seeds), parameters)), point.signature)
            << "seeds " << point.seeds << " with " << to_parameters_json(parameters);
    }
}

}  // namespace
}  // namespace orrery::testing
