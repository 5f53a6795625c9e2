"""Type stubs of orrery's compiled module; see the package orrery for the interface."""

from typing import Any, Dict, Iterable, Iterator, List, Optional, Tuple, Union

import numpy

from . import WorksheetItem

__version__: str
EARTH_MASSES_PER_SOLAR_MASS: float

class Star:
    """The central star of a system."""
    # star: generated from include/orrery/record_fields.h by orrery_record_faces; do not edit
    @property
    def mass_ratio(self) -> float:
        """Mass, solar masses (332,775.64 Earth masses each)."""
    @property
    def luminosity_ratio(self) -> float:
        """Luminosity relative to the sun (the sun is 1), solar luminosities."""
    @property
    def main_sequence_life(self) -> float:
        """Main-sequence lifetime, years."""
    @property
    def age(self) -> float:
        """Current age of the star and its planets, years."""
    @property
    def ecosphere_radius(self) -> float:
        """Radius of the ecosphere, AU: where the star warms a planet as the sun warms the Earth (the square
        root of the luminosity ratio)."""
    @property
    def greenhouse_radius(self) -> float:
        """Distance inside which a rocky planet of orbital zone 1 gets the runaway_greenhouse flag, AU (0.93
        times the ecosphere radius)."""
    # end of the generated part
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __getstate__(self) -> Tuple[float, ...]: ...
    def __setstate__(self, state: Tuple[float, ...]) -> None: ...

class Planet:
    """One planet; a gas giant's surface fields are None."""
    @property
    def number(self) -> int: ...
    # planet: generated from include/orrery/record_fields.h by orrery_record_faces; do not edit
    @property
    def kind(self) -> str:
        """"rocky" or "gas giant", as is_gas_giant says (a word, no unit)."""
    @property
    def has_runaway_greenhouse(self) -> bool:
        """Whether the runaway greenhouse means something, as the report marks it: a rocky planet with an
        atmosphere (surface_pressure above 1e-5 millibars) whose runaway_greenhouse flag is set (a flag, no
        unit)."""
    @property
    def esi(self) -> Optional[float]:
        """Earth Similarity Index, dimensionless, from 0 (nothing alike) to 1 (the Earth itself), of radius,
        density, escape velocity and surface temperature; no value for a gas giant, which has no surface."""
    @property
    def distance(self) -> float:
        """Semi-major axis of the orbit, AU."""
    @property
    def eccentricity(self) -> float:
        """Eccentricity of the orbit, dimensionless, 0 (a circle) to 1."""
    @property
    def mass(self) -> float:
        """Mass, solar masses (times 332,775.64 for Earth masses, as the report gives it)."""
    @property
    def is_gas_giant(self) -> int:
        """1 for a gas giant, 0 for a rocky planet (a flag, no unit)."""
    @property
    def orbit_zone(self) -> int:
        """Orbital zone, 1 (inner) to 3 (outer), by distance scaled to the star's luminosity; no unit."""
    @property
    def radius(self) -> float:
        """Equatorial radius, km."""
    @property
    def density(self) -> float:
        """Mean density, g/cm3."""
    @property
    def year_days(self) -> float:
        """Length of the year (the orbital period), days; the report gives it in years of 365.25 days."""
    @property
    def day_hours(self) -> float:
        """Length of the day, hours."""
    @property
    def in_resonance(self) -> int:
        """1 when the spin is locked in resonance with the orbit, else 0 (a flag, no unit)."""
    @property
    def axial_tilt(self) -> int:
        """Axial tilt, whole degrees."""
    @property
    def escape_velocity(self) -> float:
        """Escape velocity at the surface, cm/s."""
    @property
    def surface_accel(self) -> float:
        """Gravitational acceleration at the surface, cm/s2."""
    @property
    def surface_gravity(self) -> Optional[float]:
        """Surface gravity, Earth gravities. None for a gas giant, which has no surface."""
    @property
    def rms_velocity(self) -> float:
        """Root-mean-square speed of a molecule of weight 28 (nitrogen) in the exosphere, cm/s."""
    @property
    def min_molecular_weight(self) -> float:
        """Smallest molecular weight the planet retains: a relative molecular mass, dimensionless (28 for
        nitrogen, 2 for hydrogen)."""
    @property
    def volatile_inventory(self) -> Optional[float]:
        """Volatile gas inventory relative to the Earth's (dimensionless, Earth = 1). None for a gas giant,
        which has no surface."""
    @property
    def surface_pressure(self) -> Optional[float]:
        """Surface pressure, millibars (the report's atmospheres are millibars / 1000). None for a gas giant,
        which has no surface."""
    @property
    def runaway_greenhouse(self) -> int:
        """The model's runaway-greenhouse flag (no unit): 1 for a rocky planet of orbital zone 1 inside the
        star's greenhouse_radius, with or without air, so also on airless planets; 0 for a gas giant.
        has_runaway_greenhouse says whether it means something."""
    @property
    def boiling_point(self) -> Optional[float]:
        """Boiling point of water at the surface pressure, kelvin (the report's degrees C are kelvin - 273.0).
        None for a gas giant, which has no surface."""
    @property
    def albedo(self) -> float:
        """Albedo: the fraction of starlight reflected, dimensionless (not clamped: a rocky planet's can be
        below 0)."""
    @property
    def surface_temp(self) -> Optional[float]:
        """Surface temperature, kelvin (the report's degrees C are kelvin - 273.0). None for a gas giant,
        which has no surface."""
    @property
    def hydrosphere(self) -> Optional[float]:
        """Fraction of the surface covered by water, dimensionless, 0 to 1. None for a gas giant, which has no
        surface."""
    @property
    def cloud_cover(self) -> Optional[float]:
        """Fraction of the surface covered by cloud, dimensionless, 0 to 1. None for a gas giant, which has no
        surface."""
    @property
    def ice_cover(self) -> Optional[float]:
        """Fraction of the surface covered by ice, dimensionless, 0 to 1. None for a gas giant, which has no
        surface."""
    # end of the generated part
    def to_dict(self) -> dict[str, Any]: ...
    @property
    def orbit_in_space(self) -> Dict[str, float]:
        """The orbit placed in space: semi_major_axis (AU), eccentricity, period_days and the angles, radians."""
    def states_at(
        self, t_days: Union[float, Iterable[float], numpy.ndarray]
    ) -> Tuple[numpy.ndarray, numpy.ndarray]:
        """Positions (AU) and velocities (AU per day) at the times (days), shape t_days.shape + (3,)."""
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __getstate__(self) -> Tuple[System, int]: ...
    def __setstate__(self, state: Tuple[System, int]) -> None: ...

class System:
    """A generated planetary system."""
    @property
    def seed(self) -> int: ...
    @property
    def star(self) -> Star: ...
    @property
    def planets(self) -> List[Planet]: ...
    def report(self) -> str: ...
    def to_json(self, pretty: bool = False) -> str: ...
    def to_dict(self) -> dict[str, Any]: ...
    @staticmethod
    def from_json(text: Union[str, bytes]) -> System: ...
    def to_saved_json(self) -> str: ...
    def svg(self, *, solar_system: bool = False) -> str: ...
    def html(self) -> str: ...
    def _repr_svg_(self) -> str: ...
    def worksheet(self) -> str: ...
    def worksheet_answers(self) -> str: ...
    def worksheet_items(self) -> List[WorksheetItem]: ...
    def compare(self, other: Union[System, int]) -> str: ...
    def orbits_html(self) -> str: ...
    def diagram_html(self, *, solar_system: bool = False) -> str: ...
    @property
    def worlds(self) -> Worlds: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __getstate__(self) -> Tuple[Any, ...]: ...
    def __setstate__(self, state: Tuple[Any, ...]) -> None: ...

class SystemIterator(Iterator[System]):
    """The systems of orrery.systems, in the order of the seeds."""
    def __iter__(self) -> SystemIterator: ...
    def __next__(self) -> System: ...
    def __length_hint__(self) -> int: ...

# The worlds (orrery/worlds.h, docs/worlds.md).
# worlds: generated from include/orrery/worlds_fields.h by orrery_record_faces; do not edit
WORLD_CLASSES: Tuple[str, ...]
GASES: Tuple[str, ...]
VERDICTS: Tuple[str, ...]
REASON_KINDS: Tuple[str, ...]

class World:
    """One planet's world: its class and colour, its rings, moons and air, in the system's list order."""
    @property
    def number(self) -> int: ...
    @property
    def name(self) -> str:
        """The planet's name: the star's name and a letter, b for the first planet, as exoplanets
        are named ("Avelo b")."""
        ...
    @property
    def world_class(self) -> int:
        """The world's class for a renderer, a number of ORRERY_WORLD_CLASSES (rocky, desert, ocean,
        ice, lava, greenhouse, then the gas giants by temperature); no unit."""
        ...
    @property
    def colour_r(self) -> int:
        """Red of the suggested colour, sRGB, 0 to 255."""
        ...
    @property
    def colour_g(self) -> int:
        """Green of the suggested colour, sRGB, 0 to 255."""
        ...
    @property
    def colour_b(self) -> int:
        """Blue of the suggested colour, sRGB, 0 to 255."""
        ...
    @property
    def equilibrium_temp(self) -> float:
        """Equilibrium temperature from the star's light and the planet's albedo, kelvin. Unit:
        kelvin."""
        ...
    @property
    def hill_radius(self) -> float:
        """Hill radius at periapsis, a(1 - e)(m / 3M)^(1/3), km. Unit: km."""
        ...
    @property
    def roche_limit(self) -> float:
        """Roche limit for a moon of the density its moons have (icy or rocky), km from the planet's
        centre. Unit: km."""
        ...
    @property
    def moon_count(self) -> int:
        """Number of moons."""
        ...
    @property
    def class_name(self) -> str: ...
    @property
    def rings(self) -> Rings: ...
    @property
    def air(self) -> Air: ...
    @property
    def moons(self) -> List[Moon]: ...

class Rings:
    """A planet's rings; present is 0, and every other value 0, without rings."""
    @property
    def present(self) -> int:
        """1 when the planet has rings, else 0 (and every other value of its rings is 0)."""
        ...
    @property
    def icy(self) -> int:
        """1 for rings of bright water ice, 0 for dark dust."""
        ...
    @property
    def inner(self) -> float:
        """Inner edge of the rings, km from the planet's centre. Unit: km."""
        ...
    @property
    def outer(self) -> float:
        """Outer edge of the rings, km from the planet's centre, inside the Roche limit of the
        rings' particles. Unit: km."""
        ...
    @property
    def mass(self) -> float:
        """Mass of the rings, solar masses. Unit: solar masses."""
        ...

class Moon:
    """One moon, by distance from its planet."""
    @property
    def name(self) -> str:
        """The moon's name: its planet's name and a Roman numeral ("Avelo b I")."""
        ...
    @property
    def mass(self) -> float:
        """Mass, solar masses. Unit: solar masses."""
        ...
    @property
    def radius(self) -> float:
        """Radius, km. Unit: km."""
        ...
    @property
    def density(self) -> float:
        """Mean density, g/cm3. Unit: g/cm3."""
        ...
    @property
    def distance(self) -> float:
        """Semi-major axis of the moon's orbit, km from the planet's centre. Unit: km."""
        ...
    @property
    def eccentricity(self) -> float:
        """Eccentricity of the moon's orbit, dimensionless, 0 to 1."""
        ...
    @property
    def inclination(self) -> float:
        """Inclination of the moon's orbit to the planet's equator, degrees. Unit: degrees."""
        ...
    @property
    def period(self) -> float:
        """Orbital period about the planet, days. Unit: days."""
        ...
    @property
    def despin_time(self) -> float:
        """Time the planet's tides take to stop the moon's spin, years. Unit: years."""
        ...
    @property
    def equilibrium_temp(self) -> float:
        """Equilibrium temperature by the star's light alone, kelvin. Unit: kelvin."""
        ...
    @property
    def icy(self) -> int:
        """1 for a moon of ice and rock, 0 for rock."""
        ...
    @property
    def tidally_locked(self) -> int:
        """1 when the moon's despin time is shorter than the system's age: it keeps one face to its
        planet; else 0."""
        ...
    @property
    def impact(self) -> int:
        """1 for the moon of a giant impact, 0 for a moon formed in the planet's disc."""
        ...

class Air:
    """A planet's air: its mixture, the gases' partial pressures and the verdict."""
    @property
    def mixture(self) -> str:
        """The published mixture the air starts from: solar, venus, earth, archean, mars or titan;
        empty when there is no air."""
        ...
    @property
    def verdict(self) -> int:
        """What the air is to a person at rest, a number of ORRERY_VERDICTS (no air, breathable,
        unbreathable, toxic); no unit."""
        ...
    @property
    def partial_pressure(self) -> Dict[str, float]:
        """Partial pressure of each gas of ORRERY_GASES, millibars; added in order from 0.0 they
        give the planet's surface pressure exactly. Unit: millibars."""
        ...
    @property
    def reason_count(self) -> int:
        """Number of reasons the verdict is not breathable; 0 when breathable or without air."""
        ...
    @property
    def verdict_name(self) -> str: ...
    @property
    def reasons(self) -> List[AirReason]: ...

class AirReason:
    """One limit of breath the air passes."""
    @property
    def kind(self) -> int:
        """Which limit is passed, a number of ORRERY_REASON_KINDS; no unit."""
        ...
    @property
    def gas(self) -> int:
        """The gas, a number of ORRERY_GASES (O2, unused, for the total pressure)."""
        ...
    @property
    def value(self) -> float:
        """The gas's partial pressure, or the total pressure, millibars. Unit: millibars."""
        ...
    @property
    def limit(self) -> float:
        """The limit it passes, millibars. Unit: millibars."""
        ...
    @property
    def text(self) -> str:
        """The reason as a person reads it, numbers to three significant digits: "CO2 21 mb > 5.07
        mb"."""
        ...

class Belt:
    """A belt of small bodies about the star."""
    @property
    def outer(self) -> int:
        """0 for an asteroid belt between two planets, 1 for the belt beyond the last planet."""
        ...
    @property
    def inner_edge(self) -> float:
        """Inner edge, AU from the star. Unit: AU."""
        ...
    @property
    def outer_edge(self) -> float:
        """Outer edge, AU from the star. Unit: AU."""
        ...
    @property
    def mass(self) -> float:
        """Mass of the belt, solar masses. Unit: solar masses."""
        ...
    @property
    def inner_planet(self) -> int:
        """The planet inside the belt, numbered from 1 in list order."""
        ...
    @property
    def outer_planet(self) -> int:
        """The planet outside the belt, from 1; 0 for the outer belt."""
        ...

class Worlds:
    """What the worlds add to a system: its star's name, a World per planet, its belts."""
    @property
    def seed(self) -> int: ...
    @property
    def star_name(self) -> str: ...
    @property
    def planets(self) -> List[World]: ...
    @property
    def belts(self) -> List[Belt]: ...
    def to_json(self) -> str: ...
# end of the generated part

_Seeds = Union[range, str, Iterable[int]]
_Columns = List[Tuple[str, numpy.ndarray]]
# Every value of the model's parameters by name (orrery.Parameters.to_dict()).
_ParameterValues = Dict[str, Union[float, bool]]

def _system(seed: int, parameters: Optional[_ParameterValues] = None) -> System: ...
def _system_at(moment: str, parameters: Optional[_ParameterValues] = None) -> System: ...
def _systems(seeds: _Seeds, threads: Optional[int] = None,
             parameters: Optional[_ParameterValues] = None) -> SystemIterator: ...
def _planet_columns(seeds: _Seeds, threads: Optional[int] = None, max_bytes: Optional[int] = None,
                    parameters: Optional[_ParameterValues] = None, observables: bool = False) -> _Columns: ...
def _observable_units() -> Dict[str, str]: ...
def _star_columns(seeds: _Seeds, threads: Optional[int] = None, max_bytes: Optional[int] = None,
                  parameters: Optional[_ParameterValues] = None) -> _Columns: ...
def _found_columns(
    seeds: _Seeds, threads: Optional[int] = None, limit: Optional[int] = None,
    parameters: Optional[_ParameterValues] = None, **criteria: Any
) -> _Columns: ...
def _parameter_list() -> List[Tuple[str, str, float, float, float, str]]: ...
def _parameters_problem(values: Optional[_ParameterValues]) -> Optional[str]: ...
def _parameters_json(values: Optional[_ParameterValues]) -> str: ...
def _parameters_from_json(text: str) -> Dict[str, Union[float, bool]]: ...
def _parameters_identity(values: Optional[_ParameterValues]) -> str: ...
def _star_mass_outside_model(values: Optional[_ParameterValues]) -> bool: ...
def _provenance_json(format: str, format_version: int, values: Optional[_ParameterValues], seeds: str) -> str: ...
def _count_seeds(seeds: Any) -> int: ...
def _threads(threads: Optional[int]) -> int: ...
def _seed_parts(text: str) -> List[Tuple[int, int]]: ...
def _units() -> Tuple[Dict[str, str], Dict[str, str]]: ...
def _criteria_help() -> str: ...
def _share_with_interval(hits: int, trials: int) -> Tuple[float, float, float]: ...
def _rate_with_interval(events: int, exposure: int) -> Tuple[float, float, float]: ...
def _rates_of(
    star_mass_from: float,
    star_mass_to: float,
    systems: int,
    matching_systems: int,
    matching_planets: int,
    matching_planets_squared: Optional[int],
) -> Tuple[float, float, int, int, int, Tuple[float, float, float], Tuple[float, float, float]]: ...
def _per_system_with_interval(
    events: int, squares: int, systems: int, systems_with_events: int
) -> Tuple[float, float, float]: ...
def _sobol_points(count: int, dimensions: int) -> List[List[float]]: ...
def _sweep_plan(
    text: str, base: Optional[Dict[str, Any]]
) -> Tuple[str, List[str], List[Tuple[List[float], str, Dict[str, Any]]], str]: ...
def _census_counts(
    parameters: Optional[Dict[str, Any]], seeds: _Seeds, threads: Optional[int] = None, **criteria: Any
) -> Tuple[int, int, int, int, int]: ...
def _read_system(text: Union[str, bytes]) -> System: ...
def _read_systems(text: Union[str, bytes]) -> List[System]: ...
def _saved_json(systems: List[System], one: bool) -> str: ...
def _orbit_view_script() -> str: ...
def _parts_style() -> str: ...
def _glossary_html() -> str: ...
def _worlds_description() -> Dict[str, List[Tuple[str, str, str, str, str]]]: ...
def _class_set(seeds: str) -> str: ...
