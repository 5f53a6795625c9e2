// generated from include/orrery/worlds_fields.h by orrery_record_faces; do not edit.
// The worlds of a system as C# reads them (PlanetarySystem.Worlds, OrreryWorlds.cs): the native
// structs field for field as orrery_c.h lays them out, and the classes a program reads.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Orrery
{
    /// <summary>The words of the worlds' numbers, each list in the order of its numbers from 0.</summary>
    public static partial class WorldWords
    {
        /// <summary>World classes.</summary>
        public static readonly IReadOnlyList<string> WorldClasses = new[] { "rocky", "desert", "ocean", "ice", "lava", "greenhouse", "ammonia_giant", "water_giant", "cloudless_giant", "alkali_giant", "silicate_giant" };
        /// <summary>Gases.</summary>
        public static readonly IReadOnlyList<string> Gases = new[] { "N2", "O2", "CO2", "H2O", "CH4", "NH3", "Ar", "He", "H2", "Ne", "CO", "SO2" };
        /// <summary>Verdicts.</summary>
        public static readonly IReadOnlyList<string> Verdicts = new[] { "no air", "breathable", "unbreathable", "toxic" };
        /// <summary>Kinds of reason.</summary>
        public static readonly IReadOnlyList<string> ReasonKinds = new[] { "gas_above", "pressure_below", "gas_below" };
    }

    /// <summary>One planet's world: its class and colour, its rings, moons and air, in the system's list
    /// order.</summary>
    public sealed partial class World
    {
        /// <summary>The planet's name: the star's name and a letter, b for the first planet, as exoplanets
        /// are named ("Avelo b").</summary>
        public readonly string Name;
        /// <summary>The world's class for a renderer, a number of ORRERY_WORLD_CLASSES (rocky, desert, ocean,
        /// ice, lava, greenhouse, then the gas giants by temperature); no unit.</summary>
        public readonly int WorldClass;
        /// <summary>Red of the suggested colour, sRGB, 0 to 255.</summary>
        public readonly int ColourR;
        /// <summary>Green of the suggested colour, sRGB, 0 to 255.</summary>
        public readonly int ColourG;
        /// <summary>Blue of the suggested colour, sRGB, 0 to 255.</summary>
        public readonly int ColourB;
        /// <summary>Equilibrium temperature from the star's light and the planet's albedo, kelvin. Unit:
        /// kelvin.</summary>
        public readonly double EquilibriumTemp;
        /// <summary>Hill radius at periapsis, a(1 - e)(m / 3M)^(1/3), km. Unit: km.</summary>
        public readonly double HillRadius;
        /// <summary>Roche limit for a moon of the density its moons have (icy or rocky), km from the planet's
        /// centre. Unit: km.</summary>
        public readonly double RocheLimit;
        /// <summary>Number of moons.</summary>
        public readonly int MoonCount;

        internal World(Native.World n)
        {
            Name = n.name;
            WorldClass = n.world_class;
            ColourR = n.colour_r;
            ColourG = n.colour_g;
            ColourB = n.colour_b;
            EquilibriumTemp = n.equilibrium_temp;
            HillRadius = n.hill_radius;
            RocheLimit = n.roche_limit;
            MoonCount = n.moon_count;
        }
    }

    /// <summary>A planet's rings; present is 0, and every other value 0, without rings.</summary>
    public sealed partial class Rings
    {
        /// <summary>1 when the planet has rings, else 0 (and every other value of its rings is 0).</summary>
        public readonly bool Present;
        /// <summary>1 for rings of bright water ice, 0 for dark dust.</summary>
        public readonly bool Icy;
        /// <summary>Inner edge of the rings, km from the planet's centre. Unit: km.</summary>
        public readonly double Inner;
        /// <summary>Outer edge of the rings, km from the planet's centre, inside the Roche limit of the
        /// rings' particles. Unit: km.</summary>
        public readonly double Outer;
        /// <summary>Mass of the rings, solar masses. Unit: solar masses.</summary>
        public readonly double Mass;

        internal Rings(Native.Rings n)
        {
            Present = n.present != 0;
            Icy = n.icy != 0;
            Inner = n.inner;
            Outer = n.outer;
            Mass = n.mass;
        }
    }

    /// <summary>One moon, by distance from its planet.</summary>
    public sealed partial class Moon
    {
        /// <summary>The moon's name: its planet's name and a Roman numeral ("Avelo b I").</summary>
        public readonly string Name;
        /// <summary>Mass, solar masses. Unit: solar masses.</summary>
        public readonly double Mass;
        /// <summary>Radius, km. Unit: km.</summary>
        public readonly double Radius;
        /// <summary>Mean density, g/cm3. Unit: g/cm3.</summary>
        public readonly double Density;
        /// <summary>Semi-major axis of the moon's orbit, km from the planet's centre. Unit: km.</summary>
        public readonly double Distance;
        /// <summary>Eccentricity of the moon's orbit, dimensionless, 0 to 1.</summary>
        public readonly double Eccentricity;
        /// <summary>Inclination of the moon's orbit to the planet's equator, degrees. Unit:
        /// degrees.</summary>
        public readonly double Inclination;
        /// <summary>Orbital period about the planet, days. Unit: days.</summary>
        public readonly double Period;
        /// <summary>Time the planet's tides take to stop the moon's spin, years. Unit: years.</summary>
        public readonly double DespinTime;
        /// <summary>Equilibrium temperature by the star's light alone, kelvin. Unit: kelvin.</summary>
        public readonly double EquilibriumTemp;
        /// <summary>1 for a moon of ice and rock, 0 for rock.</summary>
        public readonly bool Icy;
        /// <summary>1 when the moon's despin time is shorter than the system's age: it keeps one face to its
        /// planet; else 0.</summary>
        public readonly bool TidallyLocked;
        /// <summary>1 for the moon of a giant impact, 0 for a moon formed in the planet's disc.</summary>
        public readonly bool Impact;

        internal Moon(Native.Moon n)
        {
            Name = n.name;
            Mass = n.mass;
            Radius = n.radius;
            Density = n.density;
            Distance = n.distance;
            Eccentricity = n.eccentricity;
            Inclination = n.inclination;
            Period = n.period;
            DespinTime = n.despin_time;
            EquilibriumTemp = n.equilibrium_temp;
            Icy = n.icy != 0;
            TidallyLocked = n.tidally_locked != 0;
            Impact = n.impact != 0;
        }
    }

    /// <summary>A planet's air: its mixture, the gases' partial pressures and the verdict.</summary>
    public sealed partial class Air
    {
        /// <summary>The published mixture the air starts from: solar, venus, earth, archean, mars or titan;
        /// empty when there is no air.</summary>
        public readonly string Mixture;
        /// <summary>What the air is to a person at rest, a number of ORRERY_VERDICTS (no air, breathable,
        /// unbreathable, toxic); no unit.</summary>
        public readonly int Verdict;
        /// <summary>Partial pressure of each gas of ORRERY_GASES, millibars; added in order from 0.0 they
        /// give the planet's surface pressure exactly. Unit: millibars.</summary>
        public readonly double[] PartialPressure;
        /// <summary>Number of reasons the verdict is not breathable; 0 when breathable or without
        /// air.</summary>
        public readonly int ReasonCount;

        internal Air(Native.Air n)
        {
            Mixture = n.mixture;
            Verdict = n.verdict;
            PartialPressure = (double[])n.partial_pressure.Clone();
            ReasonCount = n.reason_count;
        }
    }

    /// <summary>One limit of breath the air passes.</summary>
    public sealed partial class AirReason
    {
        /// <summary>Which limit is passed, a number of ORRERY_REASON_KINDS; no unit.</summary>
        public readonly int Kind;
        /// <summary>The gas, a number of ORRERY_GASES (O2, unused, for the total pressure).</summary>
        public readonly int Gas;
        /// <summary>The gas's partial pressure, or the total pressure, millibars. Unit: millibars.</summary>
        public readonly double Value;
        /// <summary>The limit it passes, millibars. Unit: millibars.</summary>
        public readonly double Limit;
        /// <summary>The reason as a person reads it, numbers to three significant digits: "CO2 21 mb &gt;
        /// 5.07 mb".</summary>
        public readonly string Text;

        internal AirReason(Native.AirReason n)
        {
            Kind = n.kind;
            Gas = n.gas;
            Value = n.value;
            Limit = n.limit;
            Text = n.text;
        }
    }

    /// <summary>A belt of small bodies about the star.</summary>
    public sealed partial class Belt
    {
        /// <summary>0 for an asteroid belt between two planets, 1 for the belt beyond the last
        /// planet.</summary>
        public readonly bool Outer;
        /// <summary>Inner edge, AU from the star. Unit: AU.</summary>
        public readonly double InnerEdge;
        /// <summary>Outer edge, AU from the star. Unit: AU.</summary>
        public readonly double OuterEdge;
        /// <summary>Mass of the belt, solar masses. Unit: solar masses.</summary>
        public readonly double Mass;
        /// <summary>The planet inside the belt, numbered from 1 in list order.</summary>
        public readonly int InnerPlanet;
        /// <summary>The planet outside the belt, from 1; 0 for the outer belt.</summary>
        public readonly int OuterPlanet;

        internal Belt(Native.Belt n)
        {
            Outer = n.outer != 0;
            InnerEdge = n.inner_edge;
            OuterEdge = n.outer_edge;
            Mass = n.mass;
            InnerPlanet = n.inner_planet;
            OuterPlanet = n.outer_planet;
        }
    }

    internal static partial class Native
    {
        // The layout this file was made for: orrery_worlds_layout must report it.
        internal const int WorldsVersion = 1;

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi)]
        internal struct World
        {
            [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 64)] internal string name;
            internal int world_class;
            internal int colour_r;
            internal int colour_g;
            internal int colour_b;
            internal double equilibrium_temp;
            internal double hill_radius;
            internal double roche_limit;
            internal int moon_count;
        }

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi)]
        internal struct Rings
        {
            internal int present;
            internal int icy;
            internal double inner;
            internal double outer;
            internal double mass;
        }

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi)]
        internal struct Moon
        {
            [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 64)] internal string name;
            internal double mass;
            internal double radius;
            internal double density;
            internal double distance;
            internal double eccentricity;
            internal double inclination;
            internal double period;
            internal double despin_time;
            internal double equilibrium_temp;
            internal int icy;
            internal int tidally_locked;
            internal int impact;
        }

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi)]
        internal struct Air
        {
            [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 64)] internal string mixture;
            internal int verdict;
            [MarshalAs(UnmanagedType.ByValArray, SizeConst = 12)] internal double[] partial_pressure;
            internal int reason_count;
        }

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi)]
        internal struct AirReason
        {
            internal int kind;
            internal int gas;
            internal double value;
            internal double limit;
            [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 64)] internal string text;
        }

        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi)]
        internal struct Belt
        {
            internal int outer;
            internal double inner_edge;
            internal double outer_edge;
            internal double mass;
            internal int inner_planet;
            internal int outer_planet;
        }
    }
}
