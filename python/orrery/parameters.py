"""The model's parameters: the constants of the model a user may sensibly vary.

    import orrery
    p = orrery.Parameters(dust_density=0.004, gas_to_dust=80)
    orrery.system(42, p)                        # the same as below
    orrery.system(42, dust_density=0.004, gas_to_dust=80)
    p.save("denser-disc.json")                  # the file orrery-lab --params reads

Everything here is made from the library's one description of the parameters
(names, units, ranges, the model's values, help), so that it says what the
programs and the other bindings say. Parameters() holds the model's own values,
which give the systems a seed alone names, bit for bit.
"""

import numbers
import os
from typing import Any, Dict, Iterator, Mapping, NamedTuple, Optional, Tuple, Union

from . import _orrery

__all__ = ["ALLOW_STAR_MASS_OUTSIDE_MODEL", "ParameterInfo", "Parameters", "PARAMETERS"]


class ParameterInfo(NamedTuple):
    """One parameter as the library describes it."""

    name: str
    #: Its unit in short; "" for a pure number.
    unit: str
    #: The range it may take, both ends included; for the star's mass, the
    #: range the model was made for (Parameters.allow_star_mass_outside_model
    #: opens a wider one).
    lowest: float
    highest: float
    #: The model's own value, the default.
    default: float
    #: One line saying what it sets.
    help: str


#: Every parameter, in the library's order.
PARAMETERS: Tuple[ParameterInfo, ...] = tuple(ParameterInfo(*entry) for entry in _orrery._parameter_list())

#: The flag that opens the star's mass to STAR_MASS_OUTSIDE_MODEL.
ALLOW_STAR_MASS_OUTSIDE_MODEL: str = _orrery._ALLOW_STAR_MASS_OUTSIDE_MODEL

#: The star's mass (solar masses) that the flag allows, outside the range the
#: model was made for.
STAR_MASS_OUTSIDE_MODEL: Tuple[float, float] = (_orrery._STAR_MASS_OUTSIDE_LOWEST, _orrery._STAR_MASS_OUTSIDE_HIGHEST)

_BY_NAME = {info.name: info for info in PARAMETERS}
_NAMES = tuple(_BY_NAME) + (ALLOW_STAR_MASS_OUTSIDE_MODEL,)


def _every_name() -> str:
    return ", ".join(_NAMES)


def _value(name: str, value: Any) -> Union[float, bool]:
    """A value checked for its type (its range is the whole set's check)."""
    if name == ALLOW_STAR_MASS_OUTSIDE_MODEL:
        if not isinstance(value, bool):
            raise TypeError(f"{name} is True or False, not {value!r}")
        return value
    info = _BY_NAME.get(name)
    if info is None:
        raise TypeError(f"{name!r} is not a parameter (the parameters are {_every_name()})")
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        unit = f" in {info.unit}" if info.unit else ""
        raise TypeError(f"{name} is a number{unit}, not {value!r}")
    # -0.0 is 0.0: equal parameters write the same file and identity.
    return float(value) + 0.0


class Parameters:
    """The model's parameters as one value: immutable, comparable, hashable, picklable.

    Parameters() holds the model's own values; Parameters(name=value, ...)
    changes those named. Each parameter is an attribute under its name
    (PARAMETERS lists them with units, ranges, defaults and help, as does
    help(orrery.Parameters)).

    A value of the wrong type raises TypeError; a value out of its range, or
    a set that may not be generated with (star_mass_min above star_mass_max,
    injection_inner not below injection_outer), raises ValueError with a
    sentence that names the parameter and its range. The star's mass may lie
    outside the range the model was made for (0.6 to 1.3 solar masses) only
    with allow_star_mass_outside_model=True; star_mass_outside_model then
    says so, and so does every output made with it.
    """

    __slots__ = ("_values",)

    def __init__(self, **values: Union[float, bool]) -> None:
        merged: Dict[str, Union[float, bool]] = {info.name: info.default for info in PARAMETERS}
        merged[ALLOW_STAR_MASS_OUTSIDE_MODEL] = False
        for name, value in values.items():
            merged[name] = _value(name, value)
        problem = _orrery._parameters_problem(merged)
        if problem is not None:
            raise ValueError(problem)
        object.__setattr__(self, "_values", merged)

    # --- reading -----------------------------------------------------------

    def __getattr__(self, name: str):
        values = object.__getattribute__(self, "_values")
        if name in values:
            return values[name]
        raise AttributeError(f"'Parameters' has no parameter {name!r} (the parameters are {_every_name()})")

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError("Parameters are immutable: make another with replace(name=value)")

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(_NAMES))

    def replace(self, **changes: Union[float, bool]) -> "Parameters":
        """These parameters with the values named changed, checked as the constructor checks them."""
        return Parameters(**{**self._values, **changes})

    def to_dict(self) -> Dict[str, Union[float, bool]]:
        """Every value by name, in the library's order, then the flag: the keys of the parameter file."""
        return dict(self._values)

    @classmethod
    def from_dict(cls, values: Mapping[str, Union[float, bool]]) -> "Parameters":
        """Parameters from a mapping of names to values (a key left out keeps the model's value);
        as the constructor, TypeError for a name that is no parameter."""
        if not isinstance(values, Mapping):
            raise TypeError(f"from_dict takes a mapping of parameter names to values, not {type(values).__name__}")
        for key in values:
            if not isinstance(key, str):
                raise TypeError(f"a parameter's name is a str, not {key!r}")
        return cls(**values)

    def to_json(self) -> str:
        """The parameter file's text, as orrery-lab and orrery-census --params read it and as the
        library writes it: every parameter in order, each number the shortest text that reads
        back to the same double."""
        return _orrery._parameters_json(self._values)

    @classmethod
    def from_json(cls, text: Union[str, bytes]) -> "Parameters":
        """Parameters from a parameter file's text (one JSON object; a key left out keeps the
        model's value). A text that is not one raises ValueError with the line and column or
        the key at fault; values out of range raise ValueError as the constructor does."""
        if isinstance(text, bytes):
            text = text.decode("utf-8")
        if not isinstance(text, str):
            raise TypeError(f"from_json takes the text of a parameter file (str or bytes), not {type(text).__name__}")
        return cls(**_orrery._parameters_from_json(text))

    def save(self, path: Union[str, "os.PathLike[str]"]) -> None:
        """Writes the parameter file (to_json()) to path."""
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(self.to_json())

    @classmethod
    def load(cls, path: Union[str, "os.PathLike[str]"]) -> "Parameters":
        """Reads a parameter file, as orrery-lab --params FILE does."""
        with open(path, "rb") as f:
            return cls.from_json(f.read())

    @property
    def identity(self) -> str:
        """The parameters' short name: FNV-1a 64 over to_json(), 16 hex digits, as the census records it."""
        return _orrery._parameters_identity(self._values)

    @property
    def is_default(self) -> bool:
        """Whether these are the model's own parameters (the flag off), which give the systems the seed alone names."""
        return self == _DEFAULT

    @property
    def star_mass_outside_model(self) -> bool:
        """Whether the star may be drawn outside the range the model was made for."""
        return _orrery._star_mass_outside_model(self._values)

    def changed(self) -> Dict[str, Union[float, bool]]:
        """The values that differ from the model's own, by name."""
        return {k: v for k, v in self._values.items() if _DEFAULT_VALUES[k] != v}

    # --- value semantics ---------------------------------------------------

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Parameters):
            return NotImplemented
        return self._values == other._values

    def __hash__(self) -> int:
        return hash(tuple(self._values.values()))

    def __repr__(self) -> str:
        return "orrery.Parameters(" + ", ".join(f"{k}={v!r}" for k, v in self.changed().items()) + ")"

    def __reduce__(self):
        return (_from_values, (self.to_dict(),))

    def __iter__(self) -> Iterator[Tuple[str, Union[float, bool]]]:
        return iter(self._values.items())


def _from_values(values: Dict[str, Union[float, bool]]) -> Parameters:
    return Parameters(**values)


_DEFAULT_VALUES: Dict[str, Union[float, bool]] = {info.name: info.default for info in PARAMETERS}
_DEFAULT_VALUES[ALLOW_STAR_MASS_OUTSIDE_MODEL] = False
_DEFAULT = Parameters()


def _parameters_doc() -> str:
    lines = ["", "The parameters (name, unit, range, the model's value):", ""]
    for info in PARAMETERS:
        unit = f" {info.unit}" if info.unit else ""
        lines.append(f"    {info.name}: {info.lowest:g} to {info.highest:g}{unit} (default {info.default!r})")
        lines.append(f"        {info.help}")
    low, high = STAR_MASS_OUTSIDE_MODEL
    lines.append(f"    {ALLOW_STAR_MASS_OUTSIDE_MODEL}: True opens the star's mass to {low:g} to {high:g} solar "
                 "masses, outside the range the model was made for (default False)")
    return "\n".join(lines) + "\n"


Parameters.__doc__ = (Parameters.__doc__ or "") + _parameters_doc()


def resolve(function: str, parameters: Optional[Parameters], knobs: Mapping[str, Any]) -> Optional[Parameters]:
    """The parameters a function that makes systems was given: a Parameters object (or a dict of
    values, or None), with keyword arguments on top. None for the model's own, so that a run
    with the defaults takes the library's own path."""
    if parameters is None:
        base = _DEFAULT
    elif isinstance(parameters, Parameters):
        base = parameters
    elif isinstance(parameters, Mapping):
        base = Parameters.from_dict(parameters)
    else:
        raise TypeError(f"{function}(): parameters is an orrery.Parameters, a dict of parameter values or None, "
                        f"not {type(parameters).__name__}")
    for name in knobs:
        if name not in _NAMES:
            raise TypeError(f"{function}() got an unexpected keyword argument {name!r}; "
                            f"the model's parameters are {_every_name()}")
    result = base.replace(**knobs) if knobs else base
    return None if result == _DEFAULT else result


def values_of(parameters: Optional[Parameters]) -> Optional[Dict[str, Union[float, bool]]]:
    """What the compiled module takes: None for the model's own, else every value."""
    return None if parameters is None else parameters.to_dict()


def is_parameter(name: str) -> bool:
    return name in _NAMES
