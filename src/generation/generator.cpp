// The public way to make systems: a generation owned by a Generator, its
// buffers kept between seeds.
#include <orrery/generator.h>
#include <orrery/version.h>

#include <stdexcept>
#include <utility>

#include "generation/run_stages.h"

namespace orrery {

struct Generator::State {
    GenerationState g;
};

Generator::Generator() : state_(std::make_unique<State>()) {}

Generator::Generator(const Parameters& parameters) : state_(std::make_unique<State>()) {
    if (std::optional<std::string> problem = parameters_problem(parameters)) throw std::invalid_argument(*problem);
    set_parameters(state_->g, parameters);
}

const Parameters& Generator::parameters() const {
    static const Parameters model;
    return state_ ? state_->g.params : model;
}
Generator::~Generator() = default;
Generator::Generator(Generator&&) noexcept = default;
Generator& Generator::operator=(Generator&&) noexcept = default;

void Generator::generate(std::uint32_t seed, System& out, ProgressSink* progress) {
    generate(seed, out, progress, nullptr);
}

void Generator::generate(std::uint32_t seed, System& out, ProgressSink* progress, AccretionObserver* observer) {
    if (!state_) state_ = std::make_unique<State>();  // a moved-from generator works again
    GenerationState& g = state_->g;
    run_stages_for_seed(g, seed, progress, observer);
    out.seed = seed;
    out.star = g.star;
    // The generation keeps the caller's old list as its next buffer, so both
    // sides keep their room and nothing is copied.
    std::swap(out.planets, g.planets);
}

System Generator::generate(std::uint32_t seed, ProgressSink* progress) {
    System out;
    generate(seed, out, progress);
    return out;
}

System make_system(std::uint32_t seed) {
    Generator gen;
    return gen.generate(seed);
}

System make_system(std::uint32_t seed, const Parameters& parameters) {
    Generator gen(parameters);
    return gen.generate(seed);
}

const char* version() { return ORRERY_VERSION_STRING; }

}  // namespace orrery
