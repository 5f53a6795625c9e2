// One generation: everything a run of the model needs, owned by the caller and
// passed explicitly, so that a test or a thread can run its own. Every stage
// (star/, accretion/, environment/) is handed this state, and
// generation/run_stages.h runs the stages in order over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <orrery/formation.h>
#include <orrery/parameters.h>
#include <orrery/progress.h>
#include <orrery/system.h>

#include "random/random.h"
#include "state/accretion_state.h"
#include "state/climate_memo.h"

namespace orrery {

// Running totals a caller may want to check (not part of the model).
struct GenerationCounts {
    std::uint64_t accretion_passes = 0;
    std::uint64_t draws_after_star_mass = 0;
    std::uint64_t draws_after_accretion = 0;
    std::uint64_t draws_after_age = 0;
    std::uint64_t draws_after_pipeline = 0;
};

struct GenerationState {
    RandomState random;
    Star star;
    AccretionState accretion;
    std::vector<Planet> planets;                      // list order, which merges can leave out of distance order
    ProgressSink* progress = nullptr;                 // null: progress lines are dropped
    AccretionObserver* accretion_observer = nullptr;  // null: nobody watches the accretion
    GenerationCounts counts;
    // The model's parameters, which every stage reads where it would read
    // the constant they stand for. Set with set_parameters (run_stages.h),
    // which also gives the random source the eccentricity law.
    Parameters params;
    // The eccentricity bounds of a law other than the model's, which
    // random.eccentricity_bounds then points to.
    std::shared_ptr<const EccentricityBoundTable> own_eccentricity_bounds;
    GreenhouseDepthMemo greenhouse_depths;  // kept from system to system

    void report_progress(std::string_view line) {
        if (progress) progress->write(line);
    }
};

}  // namespace orrery
