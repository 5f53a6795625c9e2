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
    def worksheet_items(self) -> List[WorksheetItem]: ...
    def compare(self, other: Union[System, int]) -> str: ...
    def orbits_html(self) -> str: ...
    def diagram_html(self, *, solar_system: bool = False) -> str: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __getstate__(self) -> Tuple[Any, ...]: ...
    def __setstate__(self, state: Tuple[Any, ...]) -> None: ...

class SystemIterator(Iterator[System]):
    """The systems of orrery.systems, in the order of the seeds."""
    def __iter__(self) -> SystemIterator: ...
    def __next__(self) -> System: ...
    def __length_hint__(self) -> int: ...

_Seeds = Union[range, str, Iterable[int]]
_Columns = List[Tuple[str, numpy.ndarray]]

def _system(seed: int) -> System: ...
def _system_at(moment: str) -> System: ...
def _systems(seeds: _Seeds, threads: Optional[int] = None) -> SystemIterator: ...
def _planet_columns(seeds: _Seeds, threads: Optional[int] = None, max_bytes: Optional[int] = None) -> _Columns: ...
def _star_columns(seeds: _Seeds, threads: Optional[int] = None, max_bytes: Optional[int] = None) -> _Columns: ...
def _found_columns(
    seeds: _Seeds, threads: Optional[int] = None, limit: Optional[int] = None, **criteria: Any
) -> _Columns: ...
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
def _read_system(text: Union[str, bytes]) -> System: ...
def _read_systems(text: Union[str, bytes]) -> List[System]: ...
def _saved_json(systems: List[System], one: bool) -> str: ...
def _orbit_view_script() -> str: ...
def _parts_style() -> str: ...
def _glossary_html() -> str: ...
def _class_set(seeds: str) -> str: ...
