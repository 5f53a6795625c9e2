// The air of a rocky planet, gas by gas. It starts from a published
// mixture chosen by the planet's climate, varies each gas's share, takes out
// the gases the planet cannot hold (lighter than its smallest retained
// molecular weight) and those frozen at its surface temperature, and shares
// the surface pressure out among the rest so that they add up to it exactly.
#include "worlds/air.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "worlds/stream.h"

namespace orrery::worlds {

namespace {

struct GasData {
    const char* formula;
    double molecular_weight;  // g/mol
    double melting_point;     // K at 1 atm (CO2: where it sublimes; He: none)
    double boiling_point;     // K at 1 atm
};

constexpr GasData GASES[GAS_COUNT] = {
    {"N2", 28.013, 63.15, 77.36},    {"O2", 31.999, 54.36, 90.19},  {"CO2", 44.009, 194.7, 194.7},
    {"H2O", 18.015, 273.15, 373.12}, {"CH4", 16.043, 90.7, 111.67}, {"NH3", 17.031, 195.4, 239.82},
    {"Ar", 39.948, 83.8, 87.3},      {"He", 4.0026, 0.0, 4.22},     {"H2", 2.016, 13.99, 20.27},
    {"Ne", 20.18, 24.56, 27.1},      {"CO", 28.01, 68.13, 81.6},    {"SO2", 64.066, 197.6, 263.1},
};

struct Mixture {
    const char* name;
    double percent[GAS_COUNT];  // by volume, in Gas order
};

// Published mixtures, percent by volume; docs/worlds.md gives their sources.
//                         N2     O2     CO2    H2O    CH4      NH3    Ar      He      H2        Ne      CO       SO2
constexpr Mixture SOLAR = {"solar", {0, 0, 0, 0.1, 0.048, 0.013, 0.0006, 16.2, 83.6, 0.015, 0, 0}};
constexpr Mixture VENUS = {"venus", {3.5, 0, 96.5, 0.003, 0, 0, 0.007, 0.0012, 0, 0.0007, 0.0017, 0.015}};
constexpr Mixture EARTH = {"earth",
                           {78.08, 20.95, 0.042, 0.4, 0.00019, 0, 0.934, 0.00052, 0.000055, 0.0018, 0.00001, 0}};
constexpr Mixture ARCHEAN = {"archean", {89.0, 0, 9.4, 0.4, 0.3, 0, 0.9, 0, 0.01, 0, 0, 0}};
constexpr Mixture MARS = {"mars", {2.59, 0.161, 95.1, 0.021, 0, 0, 1.94, 0, 0, 0.00025, 0.058, 0}};
constexpr Mixture TITAN = {"titan", {94.2, 0, 0, 0, 5.65, 0, 0.0034, 0, 0.099, 0, 0.0047, 0}};

// The Great Oxidation Event, about 2.4 billion years ago, 2.1 billion years
// after the Earth formed: an older planet with liquid water has an oxygen
// atmosphere, a younger one the Archean's.
constexpr double OXYGENATION_AGE = 2.1e9;

// Water freezes; carbon dioxide freezes out (sublimes) at 1 atm.
constexpr double WATER_FREEZES = 273.15;
constexpr double CO2_FREEZES_OUT = 194.7;

const Mixture& choose_mixture(const Star& star, const Planet& p) {
    if (p.min_molecular_weight <= GASES[static_cast<int>(Gas::He)].molecular_weight) return SOLAR;
    if (has_runaway_greenhouse(p) || p.surface_temp >= p.boiling_point) return VENUS;
    if (p.surface_temp >= WATER_FREEZES && p.hydrosphere > 0.0) return star.age >= OXYGENATION_AGE ? EARTH : ARCHEAN;
    if (p.surface_temp < CO2_FREEZES_OUT) return TITAN;
    return MARS;
}

// Adds the partial pressures in Gas order from 0.0.
double sum_in_order(const std::array<double, GAS_COUNT>& parts) {
    double sum = 0.0;
    for (double part : parts) sum += part;
    return sum;
}

}  // namespace

double sum_of_partial_pressures(const Air& air) { return sum_in_order(air.partial_pressure); }

Air make_air(const System& system, std::uint32_t planet_number) {
    Air air;
    const Planet& p = system.planets[planet_number - 1];
    if (p.is_gas_giant || !(p.surface_pressure > AIR_PRESSURE_FLOOR)) return air;

    const Mixture& mixture = choose_mixture(system.star, p);
    air.mixture = mixture.name;

    // One draw per gas, always in Gas order, whether the gas stays or not.
    Stream stream(system.seed, planet_number, Purpose::air);
    double weight[GAS_COUNT];
    double total = 0.0;
    for (int g = 0; g < GAS_COUNT; ++g) {
        const double share = mixture.percent[g] * stream.uniform(0.5, 1.5);
        const bool escapes = GASES[g].molecular_weight < p.min_molecular_weight;
        const bool frozen = p.surface_temp < GASES[g].melting_point;
        weight[g] = (escapes || frozen) ? 0.0 : share;
        total += weight[g];
    }
    if (!(total > 0.0)) {
        // Nothing of the mixture stays: the air is the retained gas that
        // condenses last, the one with the lowest boiling point; when the
        // planet holds none of the gases, the heaviest.
        int chosen = static_cast<int>(Gas::SO2);
        for (int g = 0; g < GAS_COUNT; ++g)
            if (GASES[g].molecular_weight >= p.min_molecular_weight &&
                GASES[g].boiling_point < GASES[chosen].boiling_point)
                chosen = g;
        for (double& w : weight) w = 0.0;
        weight[chosen] = 1.0;
        total = 1.0;
    }

    // Each gas's share is rounded to a whole number of units in the last
    // place of the surface pressure. Every sum of such shares, up to the
    // pressure, is then exact whatever the order of adding; the rounding
    // residue, a whole number of units too, goes to the largest gas.
    const double pressure = p.surface_pressure;
    const double unit = std::nextafter(pressure, INFINITY) - pressure;
    int largest = 0;
    for (int g = 0; g < GAS_COUNT; ++g) {
        // Shares are below 2^53 units: rounded half up through a whole number.
        const double units = pressure * (weight[g] / total) / unit;
        air.partial_pressure[g] = static_cast<double>(static_cast<std::int64_t>(units + 0.5)) * unit;
        if (air.partial_pressure[g] > air.partial_pressure[largest]) largest = g;
    }
    double others = 0.0;
    for (int g = 0; g < GAS_COUNT; ++g)
        if (g != largest) others += air.partial_pressure[g];
    air.partial_pressure[largest] = pressure - others;

    judge_air(air, pressure);
    return air;
}

std::string reason_number(double value) {
    if (!(value < 1e15)) return value > 0 ? "huge" : "0";
    // Three significant digits (whole numbers from 100 up): scale by ten
    // until the value has three digits before the point, round, and put the
    // point back.
    int decimals = 0;
    double scaled = value;
    while (scaled < 99.5 && decimals < 12) {
        scaled *= 10.0;
        ++decimals;
    }
    unsigned long long n = static_cast<unsigned long long>(scaled + 0.5);
    char digits[32];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len <= decimals) digits[len++] = '0';
    // digits holds the number backwards; the point falls `decimals` from
    // its start, and trailing zeros of the fraction are dropped.
    int first_kept = 0;
    while (first_kept < decimals && digits[first_kept] == '0') ++first_kept;
    std::string text;
    for (int i = len - 1; i >= decimals; --i) text += digits[i];
    if (first_kept < decimals) {
        text += '.';
        for (int i = decimals - 1; i >= first_kept; --i) text += digits[i];
    }
    return text;
}

void judge_air(Air& air, double surface_pressure) {
    air.reasons.clear();
    if (air.mixture[0] == '\0') {
        air.verdict = Breath::no_air;
        return;
    }
    const auto& pp = air.partial_pressure;
    bool toxic = false, thin = false;
    const auto above = [&](Gas gas, double limit) {
        const double v = pp[static_cast<int>(gas)];
        if (v > limit) {
            air.reasons.push_back({AirReason::gas_above, gas, v, limit});
            toxic = true;
        }
    };
    above(Gas::O2, OXYGEN_MAXIMUM);
    above(Gas::N2, NITROGEN_NARCOSIS);
    above(Gas::CO2, CO2_LIMIT);
    above(Gas::NH3, NH3_LIMIT);
    above(Gas::CO, CO_LIMIT);
    above(Gas::SO2, SO2_LIMIT);
    if (surface_pressure < ARMSTRONG_LIMIT) {
        air.reasons.push_back({AirReason::pressure_below, Gas::O2, surface_pressure, ARMSTRONG_LIMIT});
        thin = true;
    }
    const double o2 = pp[static_cast<int>(Gas::O2)];
    if (o2 < OXYGEN_MINIMUM) {
        air.reasons.push_back({AirReason::gas_below, Gas::O2, o2, OXYGEN_MINIMUM});
        thin = true;
    }
    air.verdict = toxic ? Breath::toxic : thin ? Breath::unbreathable : Breath::breathable;
}

}  // namespace orrery::worlds

namespace orrery {

const char* gas_formula(Gas gas) {
    const int g = static_cast<int>(gas);
    return g >= 0 && g < GAS_COUNT ? worlds::GASES[g].formula : "?";
}

std::string reason_text(const AirReason& reason) {
    using worlds::reason_number;
    switch (reason.kind) {
        case AirReason::gas_above: {
            std::string text = std::string(gas_formula(reason.gas)) + " " + reason_number(reason.value) + " mb > " +
                               reason_number(reason.limit) + " mb";
            if (reason.gas == Gas::O2) text += " (oxygen toxicity)";
            if (reason.gas == Gas::N2) text += " (nitrogen narcosis)";
            return text;
        }
        case AirReason::pressure_below:
            return "pressure " + reason_number(reason.value) + " mb < " + reason_number(reason.limit) +
                   " mb (Armstrong limit)";
        case AirReason::gas_below:
            return std::string(gas_formula(reason.gas)) + " " + reason_number(reason.value) + " mb < " +
                   reason_number(reason.limit) + " mb";
    }
    return "?";
}

const char* breath_name(Breath breath) {
    switch (breath) {
        case Breath::no_air: return "no air";
        case Breath::breathable: return "breathable";
        case Breath::unbreathable: return "unbreathable";
        case Breath::toxic: return "toxic";
    }
    return "?";
}

}  // namespace orrery
