// Reading the accretion events as a story: every injected nucleus is one
// step, with the empty passes that came before it, its growth, the disc it
// left and what became of it. The planet list is replayed alongside, so that
// each step knows the planets of its moment and their numbers in the
// finished system.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "accretion/disc_limits.h"
#include "pictures/story/story.h"

namespace orrery::story {
namespace {

using Kind = AccretionEventKind;

[[noreturn]] void refuse(std::size_t at, const std::string& why) {
    throw std::invalid_argument("accretion events: event " + std::to_string(at + 1) + ": " + why);
}

class Reader {
public:
    explicit Reader(const std::vector<AccretionEvent>& events) : events_(events) {}

    bool done() const { return at_ == events_.size(); }
    std::size_t at() const { return at_; }

    // The next event, which must be of a pass after the last one read.
    const AccretionEvent& next_pass() {
        const AccretionEvent& e = take();
        if (e.pass != pass_ + 1)
            refuse(at_ - 1, "pass " + std::to_string(e.pass) + " follows pass " + std::to_string(pass_));
        pass_ = e.pass;
        return e;
    }

    // The next event, of the same pass as the one before it.
    const AccretionEvent& next_in_pass() {
        if (done()) refuse(at_, "pass " + std::to_string(pass_) + " ends unfinished");
        const AccretionEvent& e = take();
        if (e.pass != pass_) refuse(at_ - 1, "pass " + std::to_string(pass_) + " ends unfinished");
        return e;
    }

    bool next_is(Kind kind) const { return !done() && events_[at_].kind == kind; }

    // Sweeps, then the disc they leave.
    Growth growth() {
        Growth g;
        while (next_is(Kind::grow) && events_[at_].pass == pass_) {
            const AccretionEvent& e = take();
            if (!finite(e.mass) || !finite(e.inner_reach) || !finite(e.outer_reach))
                refuse(at_ - 1, "a sweep with a value that is not a finite number");
            g.sweeps.push_back(Sweep{e.mass, e.inner_reach, e.outer_reach, e.takes_gas != 0});
        }
        if (g.sweeps.empty()) refuse(at_, "a growth without a sweep");
        const AccretionEvent& b = next_in_pass();
        if (b.kind != Kind::bands) refuse(at_ - 1, std::string("a growth ends with ") + event_name(b.kind));
        if (b.bands.empty()) refuse(at_ - 1, "a disc without bands");
        for (const DiscBand& band : b.bands)
            if (!finite(band.inner_edge) || !finite(band.outer_edge) || !(band.inner_edge < band.outer_edge))
                refuse(at_ - 1, "a band with edges that are not finite and increasing");
        g.disc = b.bands;
        return g;
    }

    static bool finite(double v) { return std::isfinite(v); }

private:
    const AccretionEvent& take() { return events_[at_++]; }

    const std::vector<AccretionEvent>& events_;
    std::size_t at_ = 0;
    std::uint64_t pass_ = 0;
};

}  // namespace

Story read_story(const Formation& formation) {
    const double star_mass = formation.system.star.mass_ratio;
    Story story;
    story.disc_outer = outer_dust_limit(star_mass);
    story.zone_inner = injection_inner_limit(star_mass);
    story.zone_outer = injection_outer_limit(star_mass);

    // The planet list as it stands, each planet by the number of the step
    // that created it; the finished list then gives every planet its number.
    struct Placed {
        Body body;
        std::size_t born = 0;
    };
    std::vector<Placed> list;
    std::vector<std::size_t> result_born;
    std::size_t giants = 0;

    Reader read(formation.events);
    std::vector<double> tries;
    while (!read.done()) {
        const std::size_t first = read.at();
        const AccretionEvent& e = read.next_pass();
        if (!Reader::finite(e.distance) || !Reader::finite(e.eccentricity))
            refuse(first, "a drawn orbit that is not a finite number");
        if (e.kind == Kind::skip) {
            tries.push_back(e.distance);
            continue;
        }
        if (e.kind != Kind::inject) refuse(first, std::string("a pass starts with ") + event_name(e.kind));
        Step step;
        step.pass = e.pass;
        step.tries = std::move(tries);
        tries.clear();
        step.distance = e.distance;
        step.eccentricity = e.eccentricity;
        step.critical_mass = e.critical_mass;
        step.growth = read.growth();
        std::size_t born = story.steps.size();
        if (read.next_is(Kind::grow)) step.regrowth = read.growth();
        const AccretionEvent& fate = read.next_in_pass();
        const std::size_t fate_at = read.at() - 1;
        step.fate = fate.kind;
        if (fate.kind == Kind::merge || fate.kind == Kind::insert) {
            if (!Reader::finite(fate.distance) || !Reader::finite(fate.eccentricity) || !Reader::finite(fate.mass))
                refuse(fate_at, "a planet with a value that is not a finite number");
            step.index = fate.index;
            step.result = Body{fate.distance, fate.eccentricity, fate.mass, fate.is_gas_giant != 0, 0};
        }
        if (fate.kind == Kind::insert) {
            if (!step.regrowth.sweeps.empty()) refuse(fate_at, "an insert after a merged body's growth");
            if (fate.index > list.size()) refuse(fate_at, "an insert beyond the end of the planet list");
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(fate.index), Placed{step.result, born});
            giants += step.result.gas_giant;
        } else if (fate.kind == Kind::merge) {
            if (step.regrowth.sweeps.empty()) refuse(fate_at, "a merge without the merged body's growth");
            if (fate.index >= list.size()) refuse(fate_at, "a merge with a planet that is not in the list");
            Placed& p = list[fate.index];
            step.partner = p.body;
            born = p.born;
            p.body = Body{fate.distance, fate.eccentricity, fate.mass, p.body.gas_giant, 0};
            step.result.gas_giant = p.body.gas_giant;
        } else if (fate.kind == Kind::fail) {
            if (!step.regrowth.sweeps.empty()) refuse(fate_at, "a dropped nucleus after a merged body's growth");
        } else {
            refuse(fate_at, std::string("a nucleus ends with ") + event_name(fate.kind));
        }
        result_born.push_back(fate.kind == Kind::fail ? SIZE_MAX : born);
        step.planets = list.size();
        step.gas_giants = giants;
        story.steps.push_back(std::move(step));
    }
    if (!tries.empty()) refuse(formation.events.size() - 1, "the run ends with an empty pass");
    if (!formation.events.empty()) story.passes = formation.events.back().pass;

    // Numbers in the finished list, by the step that created each planet.
    std::vector<int> number_of(story.steps.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i) number_of[list[i].born] = static_cast<int>(i + 1);
    for (std::size_t s = 0; s < story.steps.size(); ++s) {
        if (result_born[s] == SIZE_MAX) continue;
        story.steps[s].result.number = number_of[result_born[s]];
        if (story.steps[s].fate == Kind::merge) story.steps[s].partner.number = number_of[result_born[s]];
    }
    return story;
}

}  // namespace orrery::story
