// The worlds of a system in C# (docs/worlds.md): its star's name, each
// planet's class, colour, rings, moons and air, and its belts, through the C
// interface. The classes' values, and the native structs they are copied
// from, are made from the worlds' description: OrreryWorlds.g.cs.
//
//   using (var s = new Orrery.PlanetarySystem(42))
//   {
//       Orrery.Worlds w = s.Worlds();
//       foreach (Orrery.World world in w.Planets)
//           Console.WriteLine($"{world.Name}: {world.ClassName}, {world.Moons.Count} moons, {world.Air.VerdictName}");
//   }
//
// Thread safety: Worlds are plain values, made anew by each call.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Orrery
{
    public sealed partial class World
    {
        /// <summary>The planet's place in its system's list, from 1, as the report numbers them.</summary>
        public int Number { get; internal set; }
        /// <summary>The planet's rings.</summary>
        public Rings Rings { get; internal set; }
        /// <summary>The moons, by distance from the planet.</summary>
        public IReadOnlyList<Moon> Moons { get; internal set; }
        /// <summary>The planet's air.</summary>
        public Air Air { get; internal set; }
        /// <summary>The class's word ("ocean", "water_giant"): WorldWords.WorldClasses[WorldClass].</summary>
        public string ClassName => WorldWords.WorldClasses[WorldClass];
    }

    public sealed partial class Air
    {
        /// <summary>Why the verdict is not breathable, each a limit passed.</summary>
        public IReadOnlyList<AirReason> Reasons { get; internal set; }
        /// <summary>The verdict's word: "no air", "breathable", "unbreathable" or "toxic".</summary>
        public string VerdictName => WorldWords.Verdicts[Verdict];
    }

    /// <summary>What the worlds add to a system: its star's name, a World per planet, its belts.
    /// Get them from PlanetarySystem.Worlds.</summary>
    public sealed class Worlds
    {
        /// <summary>The system's seed.</summary>
        public uint Seed { get; internal set; }
        /// <summary>The star's name, pronounceable.</summary>
        public string StarName { get; internal set; }
        /// <summary>A World per planet, in the system's list order.</summary>
        public IReadOnlyList<World> Planets { get; internal set; }
        /// <summary>The belts, by distance from the star.</summary>
        public IReadOnlyList<Belt> Belts { get; internal set; }
        /// <summary>The worlds as one line of JSON, the object orrery-lab show --format worlds writes
        /// indented.</summary>
        public string Json { get; internal set; }

        // Checked once: the native library must copy out the worlds' structs
        // of the sizes this binding declares, or every call is refused.
        internal static readonly string LayoutProblem = CheckLayout();

        private static string CheckLayout()
        {
            try
            {
                int version = Native.orrery_worlds_layout(out UIntPtr world, out UIntPtr rings, out UIntPtr moon,
                                                          out UIntPtr air, out UIntPtr reason, out UIntPtr belt);
                var native = new[] { world, rings, moon, air, reason, belt };
                var declared = new[] { typeof(Native.World), typeof(Native.Rings), typeof(Native.Moon),
                                       typeof(Native.Air), typeof(Native.AirReason), typeof(Native.Belt) };
                bool same = version == Native.WorldsVersion;
                var sizes = new StringBuilder();
                for (int i = 0; i < declared.Length; ++i)
                {
                    int size = Marshal.SizeOf(declared[i]);
                    same &= (ulong)native[i] == (ulong)size;
                    sizes.Append(i > 0 ? ", " : "").Append($"{declared[i].Name} {native[i]} and {size}");
                }
                return same ? null
                    : $"the native Orrery library {Library.Version} copies out worlds of layout {version}, but this " +
                      $"binding was made for layout {Native.WorldsVersion} (bytes, the library's and this binding's: " +
                      $"{sizes}): use the OrreryWorlds.g.cs of the same release as the library";
            }
            catch (EntryPointNotFoundException)
            {
                return $"the native Orrery library {Library.Version} is older than this binding: it has no worlds";
            }
            catch (DllNotFoundException)
            {
                return null;  // left to the first call, which says which library is missing
            }
        }
    }

    public sealed partial class PlanetarySystem
    {
        /// <summary>The system's worlds (docs/worlds.md), made by the library: the same bits as in C++.
        /// Throws OrreryException for a native library of another worlds layout, and
        /// OutOfMemoryException when it runs out of memory.</summary>
        public Orrery.Worlds Worlds()
        {
            if (Orrery.Worlds.LayoutProblem != null) throw new OrreryException(Orrery.Worlds.LayoutProblem);
            using (Native.WorldsHandle w = Native.orrery_worlds_new(handle))
            {
                if (w.IsInvalid) throw new OutOfMemoryException("the Orrery library could not make the worlds");
                var planets = new List<World>();
                ulong count = (ulong)Native.orrery_worlds_planet_count(w);
                for (ulong p = 0; p < count; ++p)
                {
                    var at = (UIntPtr)p;
                    Native.Check(Native.orrery_worlds_world(w, at, out Native.World nw, Native.Size<Native.World>()));
                    Native.Check(Native.orrery_worlds_rings(w, at, out Native.Rings nr, Native.Size<Native.Rings>()));
                    Native.Check(Native.orrery_worlds_air(w, at, out Native.Air na, Native.Size<Native.Air>()));
                    var moons = new List<Moon>();
                    for (int m = 0; m < nw.moon_count; ++m)
                    {
                        Native.Check(Native.orrery_worlds_moon(w, at, (UIntPtr)m, out Native.Moon nm, Native.Size<Native.Moon>()));
                        moons.Add(new Moon(nm));
                    }
                    var reasons = new List<AirReason>();
                    for (int r = 0; r < na.reason_count; ++r)
                    {
                        Native.Check(Native.orrery_worlds_reason(w, at, (UIntPtr)r, out Native.AirReason nrs,
                                                                 Native.Size<Native.AirReason>()));
                        reasons.Add(new AirReason(nrs));
                    }
                    var air = new Air(na) { Reasons = reasons.AsReadOnly() };
                    planets.Add(new World(nw) { Number = (int)p + 1, Rings = new Rings(nr), Moons = moons.AsReadOnly(), Air = air });
                }
                var belts = new List<Belt>();
                ulong beltCount = (ulong)Native.orrery_worlds_belt_count(w);
                for (ulong b = 0; b < beltCount; ++b)
                {
                    Native.Check(Native.orrery_worlds_belt(w, (UIntPtr)b, out Native.Belt nb, Native.Size<Native.Belt>()));
                    belts.Add(new Belt(nb));
                }
                return new Orrery.Worlds
                {
                    Seed = Native.orrery_worlds_seed(w),
                    StarName = Native.WorldsText(w, Native.orrery_worlds_star_name),
                    Planets = planets.AsReadOnly(),
                    Belts = belts.AsReadOnly(),
                    Json = Native.WorldsText(w, Native.orrery_worlds_json),
                };
            }
        }
    }

    internal static partial class Native
    {
        internal sealed class WorldsHandle : SafeHandle
        {
            [Preserve]
            public WorldsHandle() : base(IntPtr.Zero, true) { }
            public override bool IsInvalid => handle == IntPtr.Zero;
            protected override bool ReleaseHandle()
            {
                orrery_worlds_free(handle);
                return true;
            }
        }

        internal static UIntPtr Size<T>() => (UIntPtr)Marshal.SizeOf(typeof(T));

        internal static void Check(int status)
        {
            if (status != 0) throw new OrreryException("the Orrery library refused to copy out a part of the worlds");
        }

        internal delegate UIntPtr TextCall(WorldsHandle w, byte[] buf, UIntPtr size);

        // A text of the worlds, asked for twice: its length, then its bytes.
        internal static string WorldsText(WorldsHandle w, TextCall call)
        {
            ulong length = (ulong)call(w, null, UIntPtr.Zero);
            var buf = new byte[length + 1];
            call(w, buf, (UIntPtr)buf.Length);
            return Encoding.UTF8.GetString(buf, 0, (int)length);
        }

        [DllImport(Lib)] internal static extern int orrery_worlds_layout(out UIntPtr world, out UIntPtr rings, out UIntPtr moon,
                                                                         out UIntPtr air, out UIntPtr reason, out UIntPtr belt);
        [DllImport(Lib)] internal static extern WorldsHandle orrery_worlds_new(SafeHandle s);
        [DllImport(Lib)] internal static extern void orrery_worlds_free(IntPtr w);
        [DllImport(Lib)] internal static extern uint orrery_worlds_seed(WorldsHandle w);
        [DllImport(Lib)] internal static extern UIntPtr orrery_worlds_star_name(WorldsHandle w, byte[] buf, UIntPtr size);
        [DllImport(Lib)] internal static extern UIntPtr orrery_worlds_json(WorldsHandle w, byte[] buf, UIntPtr size);
        [DllImport(Lib)] internal static extern UIntPtr orrery_worlds_planet_count(WorldsHandle w);
        [DllImport(Lib)] internal static extern UIntPtr orrery_worlds_belt_count(WorldsHandle w);
        [DllImport(Lib)] internal static extern int orrery_worlds_world(WorldsHandle w, UIntPtr planet, out World o, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_worlds_rings(WorldsHandle w, UIntPtr planet, out Rings o, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_worlds_moon(WorldsHandle w, UIntPtr planet, UIntPtr moon, out Moon o,
                                                                       UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_worlds_air(WorldsHandle w, UIntPtr planet, out Air o, UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_worlds_reason(WorldsHandle w, UIntPtr planet, UIntPtr reason,
                                                                         out AirReason o, UIntPtr size);
        [DllImport(Lib)] internal static extern IntPtr orrery_world_class_name(int worldClass);
        [DllImport(Lib)] internal static extern IntPtr orrery_gas_formula(int gas);
        [DllImport(Lib)] internal static extern IntPtr orrery_verdict_name(int verdict);
        [DllImport(Lib)] internal static extern int orrery_worlds_belt(WorldsHandle w, UIntPtr belt, out Belt o, UIntPtr size);
    }
}
