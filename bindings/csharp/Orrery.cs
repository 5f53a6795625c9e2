// Orrery for C#: random planetary systems grown out of a dust disc, the same
// for the same seed, made by the Orrery library through its C interface
// (orrery_c.h) by P/Invoke. Five files: this one, OrreryRecord.g.cs (the
// record, made from its description), OrreryJson.cs (systems read back from
// their JSON), and OrreryWorlds.cs with OrreryWorlds.g.cs (a system's
// worlds): put them into a project beside the native library
// (liborrery.so on Linux, orrery.dll on Windows, liborrery.dylib on macOS; in
// Unity, under Assets/Plugins, see docs/library.md).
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

    // Star, Planet, StarRecord and PlanetRecord, the record's fields, are made
    // from the description of the record: OrreryRecord.g.cs.

    public partial struct Planet
    {
        /// <summary>The record's runaway-greenhouse flag as the model stores it: the same as
        /// RunawayGreenhouse, its name before the record was described once.</summary>
        [Obsolete("Use RunawayGreenhouse (the same flag), or HasRunawayGreenhouse")]
        public bool RunawayGreenhouseFlag => RunawayGreenhouse;
    }

    /// <summary>A planet's orbit placed in space (docs/worlds.md, "Orbits in space"): the model's
    /// distance (AU), eccentricity and year (days), and the angles drawn for it, in radians. Get one
    /// from PlanetarySystem.Orbit.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct OrbitInSpace
    {
        public double SemiMajorAxis, Eccentricity, PeriodDays;
        public double Inclination, AscendingNode, ArgumentOfPeriapsis, MeanAnomalyAtEpoch;

        /// <summary>Position and velocity at t days from the epoch, by Kepler's equation: the same
        /// bits as the library's C and C++ functions. NaN for a time that is not finite.</summary>
        public StateInSpace StateAt(double tDays) => StatesAt(new[] { tDays })[0];

        /// <summary>Position and velocity at each time (days from the epoch).</summary>
        public StateInSpace[] StatesAt(double[] tDays)
        {
            if (tDays == null) throw new ArgumentNullException(nameof(tDays));
            var states = new StateInSpace[tDays.Length];
            if (Native.orrery_orbit_states(ref this, tDays, (UIntPtr)tDays.Length, states) != 0)
                throw new OrreryException("the Orrery library gave no positions");
            return states;
        }
    }

    /// <summary>Where a planet is, AU from the star (X and Y in the system's reference plane, Z toward
    /// its pole), and its velocity, AU per day.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct StateInSpace
    {
        public double X, Y, Z;
        public double Vx, Vy, Vz;
    }

    /// <summary>One system, grown from its seed: the same seed gives the same
    /// system everywhere, bit for bit. Holds a native system until disposed
    /// (or finalised). Immutable: any number of threads may read one at once.</summary>
    public sealed partial class PlanetarySystem : IDisposable
    {
        private readonly Native.SystemHandle handle;
        private IReadOnlyList<Planet> planets;

        // Checked once, when the binding is loaded: the native library must
        // copy out records of the layout this file declares, or every
        // system is refused, before a record could be read wrongly.
        private static readonly string LayoutProblem;

        static PlanetarySystem()
        {
            try
            {
                int version = Native.orrery_record_layout(out UIntPtr star, out UIntPtr planet);
                int starSize = Marshal.SizeOf(typeof(Native.Star)), planetSize = Marshal.SizeOf(typeof(Native.Planet));
                if (version != Native.RecordVersion || (ulong)star != (ulong)starSize || (ulong)planet != (ulong)planetSize)
                    LayoutProblem = $"the native Orrery library {Library.Version} copies out record layout {version} " +
                                    $"(a star of {star} bytes, a planet of {planet}), but this binding was made for " +
                                    $"layout {Native.RecordVersion} ({starSize} and {planetSize} bytes): use the " +
                                    "Orrery.cs and OrreryRecord.g.cs of the same release as the library";
            }
            catch (EntryPointNotFoundException)
            {
                LayoutProblem = $"the native Orrery library {Library.Version} is older than this binding: it does " +
                                $"not report its record layout, and this binding needs layout {Native.RecordVersion}";
            }
            catch (DllNotFoundException)
            {
                // Left to the first call, which says which library is missing.
            }
        }

        /// <summary>Grows the system of the seed. Throws OutOfMemoryException when the
        /// native library runs out of memory.</summary>
        public PlanetarySystem(uint seed)
        {
            if (LayoutProblem != null) throw new OrreryException(LayoutProblem);
            handle = Native.orrery_system_new(seed);
            if (handle.IsInvalid)
            {
                handle.Dispose();
                throw new OutOfMemoryException($"the Orrery library could not make the system of seed {seed}");
            }
        }

        private static readonly UIntPtr StarSize = (UIntPtr)Marshal.SizeOf(typeof(Native.Star));
        private static readonly UIntPtr PlanetSize = (UIntPtr)Marshal.SizeOf(typeof(Native.Planet));

        /// <summary>The seed the system was grown from.</summary>
        public uint Seed => Native.orrery_system_seed(Live());

        /// <summary>The central star.</summary>
        public Star Star
        {
            get
            {
                if (Native.orrery_system_star_sized(Live(), out Native.Star s, StarSize) != 0)
                    throw new OrreryException("the Orrery library gave no star");
                return new Star(s);
            }
        }

        /// <summary>The planets, in the report's order (the first is planet 1 of the report).</summary>
        public IReadOnlyList<Planet> Planets
        {
            get
            {
                // Asked of a disposed system too, like every other member,
                // even when the list was read before.
                SafeHandle h = Live();
                if (planets != null) return planets;
                int count = checked((int)Native.orrery_system_planet_count(h));
                var list = new Planet[count];
                for (int i = 0; i < count; i++)
                {
                    if (Native.orrery_system_planet_sized(h, (UIntPtr)i, out Native.Planet p, PlanetSize) != 0)
                        throw new OrreryException($"the Orrery library gave no planet {i}");
                    list[i] = new Planet(p);
                }
                planets = Array.AsReadOnly(list);  // a race makes the same list twice: harmless
                return planets;
            }
        }

        /// <summary>The orbit in space of the planet at index (from 0, in the report's order).</summary>
        public OrbitInSpace Orbit(int index)
        {
            SafeHandle h = Live();
            if (index < 0 || Native.orrery_system_orbit(h, (UIntPtr)index, out OrbitInSpace o) != 0)
                throw new ArgumentOutOfRangeException(nameof(index), $"the system has no planet at index {index}");
            return o;
        }

        /// <summary>The report, exactly the text of the program orrery's New.System. Throws
        /// OutOfMemoryException when the native library runs out of memory.</summary>
        public string Report() => Text(Native.orrery_system_report, "report");

        /// <summary>The system as one line of JSON (no newline), as orrery-lab batch writes it;
        /// each number at full precision, null where a value does not apply. Throws
        /// OutOfMemoryException when the native library runs out of memory.</summary>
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
            // The text is never empty: 0 is the library's word that memory ran out.
            if (length == 0) throw new OutOfMemoryException($"the Orrery library ran out of memory writing the {what}");
            var buf = new byte[checked((int)length + 1)];
            ulong again = (ulong)call(h, buf, (UIntPtr)buf.Length);
            if (again != length) throw new OrreryException($"the Orrery library wrote a {what} of changing length");
            return Encoding.UTF8.GetString(buf, 0, (int)length);
        }
    }

    /// <summary>What the library says of itself, and its constants.</summary>
    public static class Library
    {
        /// <summary>The native library's version, e.g. "5.0.0".</summary>
        public static string Version => Marshal.PtrToStringAnsi(Native.orrery_version());

        /// <summary>Earth masses in one solar mass, as the model counts them.</summary>
        public const double EarthMassesPerSolarMass = 332775.64;

        /// <summary>The marker the record holds where a value does not apply (a gas giant's
        /// surface values): Planet gives null there instead, PlanetRecord NaN.</summary>
        public const double NotApplicableMarker = 9.9999e37;

        /// <summary>A seed as the programs read it. Throws FormatException with the
        /// library's message for text that is not one.</summary>
        public static uint ParseSeed(string text)
        {
            uint seed = 0;
            Parse(text, (arg, error, size) => Native.orrery_parse_seed(arg, out seed, error, size));
            return seed;
        }

        /// <summary>A seed as the programs read it, without an exception for text that is not
        /// one (a text field's input, checked as it is typed): true and the seed, or false, the
        /// seed 0 and the library's message in error. A null text is not a seed.</summary>
        public static bool TryParseSeed(string text, out uint seed, out string error)
        {
            seed = 0;
            if (text == null || text.IndexOf('\0') >= 0)
            {
                error = text == null ? "no text" : "the text holds a NUL character";
                return false;
            }
            byte[] arg = Arg(text);
            var buffer = new byte[ErrorSize];
            if (Native.orrery_parse_seed(arg, out uint parsed, buffer, (UIntPtr)buffer.Length) != 0)
            {
                error = Message(buffer);
                return false;
            }
            seed = parsed;
            error = null;
            return true;
        }

        /// <summary>TryParseSeed without the message.</summary>
        public static bool TryParseSeed(string text, out uint seed) => TryParseSeed(text, out seed, out _);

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

    // Keeps a member through code stripping: Unity's linker honours an
    // attribute of this name from any namespace, so the binding needs no
    // reference to UnityEngine.
    [AttributeUsage(AttributeTargets.All, Inherited = false)]
    internal sealed class PreserveAttribute : Attribute { }

    // The C interface as declared in orrery_c.h.
    internal static partial class Native
    {
#if (UNITY_IOS || UNITY_WEBGL) && !UNITY_EDITOR
        // Linked into the player itself.
        private const string Lib = "__Internal";
#else
        private const string Lib = "orrery";
#endif

        // The records, field for field, and the calls of the derived values:
        // OrreryRecord.g.cs.

        internal sealed class SystemHandle : SafeHandle
        {
            // Called only by the marshaller, when orrery_system_new returns:
            // an ahead-of-time build's code stripping (Unity's IL2CPP) would
            // otherwise remove it as unused.
            [Preserve]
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
        [DllImport(Lib)] internal static extern int orrery_record_layout(out UIntPtr starSize, out UIntPtr planetSize);
        [DllImport(Lib)] internal static extern int orrery_system_star_sized(SafeHandle s, out Star star, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_system_planet_sized(SafeHandle s, UIntPtr index, out Planet planet,
                                                                               UIntPtr size);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_report(SafeHandle s, byte[] buf, UIntPtr size);
        [DllImport(Lib)] internal static extern UIntPtr orrery_system_json(SafeHandle s, byte[] buf, UIntPtr size);
        [DllImport(Lib)] internal static extern void orrery_system_free(IntPtr s);
        [DllImport(Lib)] internal static extern int orrery_system_orbit(SafeHandle s, UIntPtr index, out OrbitInSpace orbit);
        [DllImport(Lib)] internal static extern int orrery_orbit_states(ref OrbitInSpace orbit, double[] tDays, UIntPtr count,
                                                                        [Out] StateInSpace[] states);
        [DllImport(Lib)] internal static extern IntPtr orrery_version();
        [DllImport(Lib)] internal static extern int orrery_parse_seed(byte[] text, out uint seed, byte[] error, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_parse_seed_range(byte[] text, out uint first, out uint last,
                                                                            byte[] error, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_seed_from_utc(byte[] text, out uint seed, byte[] error, UIntPtr size);
    }
}
