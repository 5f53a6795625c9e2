// Orrery for C#: random planetary systems grown out of a dust disc, the same
// for the same seed, made by the Orrery library through its C interface
// (orrery_c.h) by P/Invoke. Put it, with OrreryJson.cs (systems read back
// from their JSON), into a project beside the native library (liborrery.so
// on Linux, orrery.dll on Windows, liborrery.dylib on macOS; in Unity,
// under Assets/Plugins, see docs/library.md).
//
//   using (var s = new Orrery.PlanetarySystem(42))
//   {
//       Console.Write(s.Report());
//       foreach (Orrery.Planet p in s.Planets)
//           Console.WriteLine($"{p.Distance} AU, {p.Mass * Orrery.Library.EarthMassesPerSolarMass} Earth masses");
//   }
//
// Units are the model's: distances in AU, masses in solar masses, radii in
// km, velocities in cm/s, acceleration in cm/s2, gravity in Earth
// gravities, pressure in millibars, temperatures in kelvin, years in days,
// days in hours, the star's lifetime and age in years.
//
// Thread safety: a PlanetarySystem is immutable once made; any number of
// threads may read one at once, and systems may be made on any thread.
// Dispose it (or let the garbage collector finalise it) to free the native
// system.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Orrery
{
    /// <summary>A failure the library reported that is neither bad input nor
    /// a lack of memory.</summary>
    public sealed class OrreryException : Exception
    {
        public OrreryException(string message) : base(message) { }
    }

    /// <summary>The central star.</summary>
    public struct Star
    {
        /// <summary>Mass, in solar masses.</summary>
        public readonly double MassRatio;
        /// <summary>Luminosity, relative to the sun's.</summary>
        public readonly double LuminosityRatio;
        /// <summary>Life on the main sequence, in years.</summary>
        public readonly double MainSequenceLife;
        /// <summary>Age, in years.</summary>
        public readonly double Age;
        /// <summary>Distance of the ecosphere (where Earth's temperatures are), in AU.</summary>
        public readonly double EcosphereRadius;
        /// <summary>Inner edge of the habitable zone: closer in, a runaway greenhouse, in AU.</summary>
        public readonly double GreenhouseRadius;

        internal Star(Native.Star s)
        {
            MassRatio = s.mass_ratio;
            LuminosityRatio = s.luminosity_ratio;
            MainSequenceLife = s.main_sequence_life;
            Age = s.age;
            EcosphereRadius = s.ecosphere_radius;
            GreenhouseRadius = s.greenhouse_radius;
        }
    }

    /// <summary>One planet: every field of the model's planet record. A gas
    /// giant has no surface: its surface values (SurfaceGravity,
    /// VolatileInventory, SurfacePressure, BoilingPoint, SurfaceTemp,
    /// Hydrosphere, CloudCover, IceCover) are null, where the record holds
    /// the not-applicable marker.</summary>
    public struct Planet
    {
        /// <summary>Semi-major axis, in AU.</summary>
        public readonly double Distance;
        /// <summary>Eccentricity of the orbit.</summary>
        public readonly double Eccentricity;
        /// <summary>Mass, in solar masses (times Library.EarthMassesPerSolarMass: Earth masses).</summary>
        public readonly double Mass;
        /// <summary>A gas giant rather than a rocky planet.</summary>
        public readonly bool IsGasGiant;
        /// <summary>Orbital zone: 1, 2 or 3, outwards.</summary>
        public readonly int OrbitZone;
        /// <summary>Equatorial radius, in km.</summary>
        public readonly double Radius;
        /// <summary>Density, in g/cm3.</summary>
        public readonly double Density;
        /// <summary>Length of the year, in Earth days.</summary>
        public readonly double YearDays;
        /// <summary>Length of the day, in hours.</summary>
        public readonly double DayHours;
        /// <summary>The spin is locked in resonance with the orbit.</summary>
        public readonly bool InResonance;
        /// <summary>Axial tilt, in degrees.</summary>
        public readonly int AxialTilt;
        /// <summary>Escape velocity, in cm/s.</summary>
        public readonly double EscapeVelocity;
        /// <summary>Surface acceleration, in cm/s2.</summary>
        public readonly double SurfaceAccel;
        /// <summary>Surface gravity, in Earth gravities; null for a gas giant.</summary>
        public readonly double? SurfaceGravity;
        /// <summary>Root-mean-square velocity of a gas of molecular weight 28, in cm/s.</summary>
        public readonly double RmsVelocity;
        /// <summary>Smallest molecular weight the planet retains.</summary>
        public readonly double MinMolecularWeight;
        /// <summary>Volatile gas inventory, relative to Earth's; null for a gas giant.</summary>
        public readonly double? VolatileInventory;
        /// <summary>Surface pressure, in millibars; null for a gas giant.</summary>
        public readonly double? SurfacePressure;
        /// <summary>The record's runaway-greenhouse flag as the model stores it. The model
        /// sets it on airless planets too, where it means nothing: HasRunawayGreenhouse is
        /// what the report and every other output go by.</summary>
        public readonly bool RunawayGreenhouseFlag;
        /// <summary>Boiling point of water, in kelvin; null for a gas giant.</summary>
        public readonly double? BoilingPoint;
        /// <summary>Albedo, from 0 to 1.</summary>
        public readonly double Albedo;
        /// <summary>Surface temperature, in kelvin; null for a gas giant.</summary>
        public readonly double? SurfaceTemp;
        /// <summary>Fraction of the surface covered by water; null for a gas giant.</summary>
        public readonly double? Hydrosphere;
        /// <summary>Fraction of the surface covered by clouds; null for a gas giant.</summary>
        public readonly double? CloudCover;
        /// <summary>Fraction of the surface covered by ice; null for a gas giant.</summary>
        public readonly double? IceCover;

        /// <summary>A runaway greenhouse, as the report says it ("RUNAWAY GREENHOUSE
        /// EFFECT"): a rocky planet with an atmosphere (above 1e-5 millibars) whose
        /// flag is set.</summary>
        public readonly bool HasRunawayGreenhouse;

        internal Planet(Native.Planet p)
        {
            bool surface = p.is_gas_giant == 0;
            Distance = p.distance;
            Eccentricity = p.eccentricity;
            Mass = p.mass;
            IsGasGiant = p.is_gas_giant != 0;
            OrbitZone = p.orbit_zone;
            Radius = p.radius;
            Density = p.density;
            YearDays = p.year_days;
            DayHours = p.day_hours;
            InResonance = p.in_resonance != 0;
            AxialTilt = p.axial_tilt;
            EscapeVelocity = p.escape_velocity;
            SurfaceAccel = p.surface_accel;
            SurfaceGravity = OnSurface(surface, p.surface_gravity);
            RmsVelocity = p.rms_velocity;
            MinMolecularWeight = p.min_molecular_weight;
            VolatileInventory = OnSurface(surface, p.volatile_inventory);
            SurfacePressure = OnSurface(surface, p.surface_pressure);
            RunawayGreenhouseFlag = p.runaway_greenhouse != 0;
            BoilingPoint = OnSurface(surface, p.boiling_point);
            Albedo = p.albedo;
            SurfaceTemp = OnSurface(surface, p.surface_temp);
            Hydrosphere = OnSurface(surface, p.hydrosphere);
            CloudCover = OnSurface(surface, p.cloud_cover);
            IceCover = OnSurface(surface, p.ice_cover);
            HasRunawayGreenhouse = Native.orrery_planet_has_runaway_greenhouse(ref p) != 0;
        }

        // A surface value, or null for a gas giant, whose record holds the
        // not-applicable marker there.
        private static double? OnSurface(bool surface, double value) => surface ? value : (double?)null;
    }

    /// <summary>One system, grown from its seed: the same seed gives the same
    /// system everywhere, bit for bit. Holds a native system until disposed
    /// (or finalised). Immutable: any number of threads may read one at once.</summary>
    public sealed partial class PlanetarySystem : IDisposable
    {
        private readonly Native.SystemHandle handle;
        private IReadOnlyList<Planet> planets;

        /// <summary>Grows the system of the seed. Throws OutOfMemoryException when the
        /// native library runs out of memory.</summary>
        public PlanetarySystem(uint seed)
        {
            handle = Native.orrery_system_new(seed);
            if (handle.IsInvalid)
            {
                handle.Dispose();
                throw new OutOfMemoryException($"the Orrery library could not make the system of seed {seed}");
            }
        }

        /// <summary>The seed the system was grown from.</summary>
        public uint Seed => Native.orrery_system_seed(Live());

        /// <summary>The central star.</summary>
        public Star Star
        {
            get
            {
                if (Native.orrery_system_star(Live(), out Native.Star s) != 0)
                    throw new OrreryException("the Orrery library gave no star");
                return new Star(s);
            }
        }

        /// <summary>The planets, in the report's order (the first is planet 1 of the report).</summary>
        public IReadOnlyList<Planet> Planets
        {
            get
            {
                if (planets != null) return planets;
                SafeHandle h = Live();
                int count = checked((int)Native.orrery_system_planet_count(h));
                var list = new Planet[count];
                for (int i = 0; i < count; i++)
                {
                    if (Native.orrery_system_planet(h, (UIntPtr)i, out Native.Planet p) != 0)
                        throw new OrreryException($"the Orrery library gave no planet {i}");
                    list[i] = new Planet(p);
                }
                planets = Array.AsReadOnly(list);  // a race makes the same list twice: harmless
                return planets;
            }
        }

        /// <summary>The report, exactly the text of the program orrery's New.System.</summary>
        public string Report() => Text(Native.orrery_system_report, "report");

        /// <summary>The system as one line of JSON (no newline), as orrery-lab batch writes it;
        /// each number at full precision, null where a value does not apply.</summary>
        public string Json() => Text(Native.orrery_system_json, "JSON");

        /// <summary>Frees the native system. Later calls throw ObjectDisposedException.</summary>
        public void Dispose() => handle.Dispose();

        private SafeHandle Live()
        {
            if (handle.IsClosed) throw new ObjectDisposedException(nameof(PlanetarySystem));
            return handle;
        }

        private delegate UIntPtr TextCall(SafeHandle s, byte[] buf, UIntPtr size);

        // The C calls write like snprintf and return the whole length: asked
        // once for the length, then for the text.
        private string Text(TextCall call, string what)
        {
            SafeHandle h = Live();
            ulong length = (ulong)call(h, null, UIntPtr.Zero);
            if (length == 0) throw new OrreryException($"the Orrery library could not write the {what}");
            var buf = new byte[checked((int)length + 1)];
            ulong again = (ulong)call(h, buf, (UIntPtr)buf.Length);
            if (again != length) throw new OrreryException($"the Orrery library wrote a {what} of changing length");
            return Encoding.UTF8.GetString(buf, 0, (int)length);
        }
    }

    /// <summary>What the library says of itself, and its constants.</summary>
    public static class Library
    {
        /// <summary>The native library's version, e.g. "3.1.0".</summary>
        public static string Version => Marshal.PtrToStringAnsi(Native.orrery_version());

        /// <summary>Earth masses in one solar mass, as the model counts them.</summary>
        public const double EarthMassesPerSolarMass = 332775.64;

        /// <summary>The marker the record holds where a value does not apply (a gas giant's
        /// surface values): Planet gives null there instead.</summary>
        public const double NotApplicableMarker = 9.9999e37;

        /// <summary>A seed as the programs read it. Throws FormatException with the
        /// library's message for text that is not one.</summary>
        public static uint ParseSeed(string text)
        {
            uint seed = 0;
            Parse(text, (arg, error, size) => Native.orrery_parse_seed(arg, out seed, error, size));
            return seed;
        }

        /// <summary>A range of seeds "A..B" (or one seed) as the programs read it, both
        /// ends included. Throws FormatException with the library's message.</summary>
        public static (uint First, uint Last) ParseSeedRange(string text)
        {
            uint first = 0, last = 0;
            Parse(text, (arg, error, size) => Native.orrery_parse_seed_range(arg, out first, out last, error, size));
            return (first, last);
        }

        /// <summary>The seed of a moment, "YYYY-MM-DD HH:MM:SS" in UTC, as orrery's
        /// clock seed is made. Throws FormatException with the library's message.</summary>
        public static uint SeedFromUtc(string text)
        {
            uint seed = 0;
            Parse(text, (arg, error, size) => Native.orrery_seed_from_utc(arg, out seed, error, size));
            return seed;
        }

        private delegate int ParseCall(byte[] text, byte[] error, UIntPtr size);

        // The C calls that read text return non-zero for text they cannot
        // read, with the reason in the error buffer.
        private static void Parse(string text, ParseCall call)
        {
            byte[] arg = Arg(text);
            var error = new byte[ErrorSize];
            if (call(arg, error, (UIntPtr)error.Length) != 0)
                throw new FormatException(Message(error));
        }

        private const int ErrorSize = 512;

        // NUL-terminated UTF-8; a NUL inside the text would silently cut it.
        private static byte[] Arg(string text)
        {
            if (text == null) throw new ArgumentNullException(nameof(text));
            if (text.IndexOf('\0') >= 0) throw new FormatException("the text holds a NUL character");
            byte[] utf8 = Encoding.UTF8.GetBytes(text);
            Array.Resize(ref utf8, utf8.Length + 1);
            return utf8;
        }

        private static string Message(byte[] error)
        {
            int end = Array.IndexOf(error, (byte)0);
            return Encoding.UTF8.GetString(error, 0, end < 0 ? error.Length : end);
        }
    }

    // The C interface as declared in orrery_c.h.
    internal static class Native
    {
#if (UNITY_IOS || UNITY_WEBGL) && !UNITY_EDITOR
        // Linked into the player itself.
        private const string Lib = "__Internal";
#else
        private const string Lib = "orrery";
#endif

        [StructLayout(LayoutKind.Sequential)]
        internal struct Star
        {
            internal double mass_ratio, luminosity_ratio, main_sequence_life, age, ecosphere_radius,
                greenhouse_radius;
        }

        // Field for field orrery_planet, in its order and with its C types.
        [StructLayout(LayoutKind.Sequential)]
        internal struct Planet
        {
            internal double distance, eccentricity, mass;
            internal int is_gas_giant, orbit_zone;
            internal double radius, density, year_days, day_hours;
            internal int in_resonance, axial_tilt;
            internal double escape_velocity, surface_accel, surface_gravity, rms_velocity,
                min_molecular_weight, volatile_inventory, surface_pressure;
            internal int runaway_greenhouse;
            internal double boiling_point, albedo, surface_temp, hydrosphere, cloud_cover, ice_cover;
        }

        internal sealed class SystemHandle : SafeHandle
        {
            public SystemHandle() : base(IntPtr.Zero, true) { }
            public override bool IsInvalid => handle == IntPtr.Zero;
            protected override bool ReleaseHandle()
            {
                orrery_system_free(handle);
                return true;
            }
        }

        [DllImport(Lib)] internal static extern SystemHandle orrery_system_new(uint seed);
        [DllImport(Lib)] internal static extern uint orrery_system_seed(SafeHandle s);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_planet_count(SafeHandle s);
        [DllImport(Lib)] internal static extern int orrery_system_star(SafeHandle s, out Star star);
        [DllImport(Lib)] internal static extern int orrery_system_planet(SafeHandle s, UIntPtr index, out Planet planet);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_report(SafeHandle s, byte[] buf, UIntPtr size);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_json(SafeHandle s, byte[] buf, UIntPtr size);
        [DllImport(Lib)] internal static extern void orrery_system_free(IntPtr s);
        [DllImport(Lib)] internal static extern IntPtr orrery_version();
        [DllImport(Lib)] internal static extern int orrery_parse_seed(byte[] text, out uint seed, byte[] error, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_parse_seed_range(byte[] text, out uint first, out uint last,
                                                                            byte[] error, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_seed_from_utc(byte[] text, out uint seed, byte[] error, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_planet_has_runaway_greenhouse(ref Planet p);
    }
}
