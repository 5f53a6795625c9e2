// A system together with the story of its accretion, recorded event by event.
#include <orrery/formation.h>
#include <orrery/generator.h>

#include <utility>

namespace orrery {

const char* event_name(AccretionEventKind kind) {
    switch (kind) {
        case AccretionEventKind::skip: return "skip";
        case AccretionEventKind::inject: return "inject";
        case AccretionEventKind::grow: return "grow";
        case AccretionEventKind::bands: return "bands";
        case AccretionEventKind::fail: return "fail";
        case AccretionEventKind::merge: return "merge";
        case AccretionEventKind::insert: return "insert";
    }
    // Reached only for a value that matches none of the listed enumerators.
    return "unknown";
}

Formation record_formation(std::uint32_t seed) {
    // Each event is appended in the order the generator reports it, straight into formation.events
    // through the held reference.
    struct Recorder final : AccretionObserver {
        std::vector<AccretionEvent>& events;
        explicit Recorder(std::vector<AccretionEvent>& to) : events(to) {}
        void on_event(const AccretionEvent& event) override { events.push_back(event); }
    };
    Formation formation;
    Recorder recorder(formation.events);
    // A temporary Generator with default parameters; the null sink drops the progress lines.
    Generator().generate(seed, formation.system, nullptr, &recorder);
    return formation;
}

}  // namespace orrery
