// The worlds in C# under mono, against liborrery.so: every value of seeds
// 1..1000's worlds, as the binding's classes hold it, signs to the C++
// library's reference "worlds 1..1000"; the binding's structs are the
// library's size; and the words and the JSON are the library's.
//   mono orrery-csharp-worlds-test.exe <tests/golden>
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using Orrery;

static class WorldsTest
{
    static int failed;

    static void Check(bool ok, string what)
    {
        if (ok) return;
        failed++;
        Console.WriteLine("FAILED: " + what);
    }

    static void Case(string name, Action body)
    {
        int before = failed;
        try { body(); }
        catch (Exception e) { failed++; Console.WriteLine($"FAILED: {name}: {e}"); }
        Console.WriteLine((failed == before ? "ok " : "not ok ") + name);
    }

    // The worlds signature's text, from the classes alone.
    static void Put(StringBuilder t, double v) => t.Append(' ').Append(BitConverter.DoubleToInt64Bits(v).ToString("x16"));
    static void Put(StringBuilder t, int v) => t.Append(' ').Append(v.ToString(CultureInfo.InvariantCulture));
    static void Put(StringBuilder t, bool v) => Put(t, v ? 1 : 0);
    static void Put(StringBuilder t, string v) => t.Append(' ').Append(v);

    static string Text(Worlds w)
    {
        var t = new StringBuilder();
        t.Append("worlds ").Append(w.Seed.ToString(CultureInfo.InvariantCulture));
        Put(t, w.StarName);
        t.Append('\n');
        foreach (World p in w.Planets)
        {
            t.Append("world");
            Put(t, p.Name); Put(t, p.WorldClass); Put(t, p.ColourR); Put(t, p.ColourG); Put(t, p.ColourB);
            Put(t, p.EquilibriumTemp); Put(t, p.HillRadius); Put(t, p.RocheLimit);
            t.Append("\nrings");
            Put(t, p.Rings.Present); Put(t, p.Rings.Icy); Put(t, p.Rings.Inner); Put(t, p.Rings.Outer); Put(t, p.Rings.Mass);
            t.Append('\n');
            Check(p.MoonCount == p.Moons.Count, $"{p.Name}: {p.MoonCount} moons counted, {p.Moons.Count} given");
            foreach (Moon m in p.Moons)
            {
                t.Append("moon");
                Put(t, m.Name); Put(t, m.Mass); Put(t, m.Radius); Put(t, m.Density); Put(t, m.Distance);
                Put(t, m.Eccentricity); Put(t, m.Inclination); Put(t, m.Period); Put(t, m.DespinTime);
                Put(t, m.EquilibriumTemp); Put(t, m.Icy); Put(t, m.TidallyLocked); Put(t, m.Impact);
                t.Append('\n');
            }
            t.Append("air ").Append(p.Air.Mixture);
            Put(t, p.Air.Verdict);
            foreach (double v in p.Air.PartialPressure) Put(t, v);
            t.Append('\n');
            foreach (AirReason r in p.Air.Reasons)
            {
                t.Append("reason");
                Put(t, r.Kind); Put(t, r.Gas); Put(t, r.Value); Put(t, r.Limit);
                t.Append('\n');
            }
        }
        foreach (Belt b in w.Belts)
        {
            t.Append("belt");
            Put(t, b.Outer); Put(t, b.InnerEdge); Put(t, b.OuterEdge); Put(t, b.Mass); Put(t, b.InnerPlanet); Put(t, b.OuterPlanet);
            t.Append('\n');
        }
        return t.ToString();
    }

    static string Reference(string golden, string name)
    {
        foreach (string line in File.ReadAllLines(Path.Combine(golden, "bench-signatures.txt")))
            if (line.StartsWith(name + " ", StringComparison.Ordinal)) return line.Substring(name.Length + 1);
        throw new Exception($"no {name} in bench-signatures.txt");
    }

    static int Main(string[] args)
    {
        string golden = args[0];
        Case("WorldsOfSeedsOneToOneThousandSignAsTheLibrarys", () => {
            ulong hash = 0xcbf29ce484222325UL;
            for (uint seed = 1; seed <= 1000; ++seed)
                using (var s = new PlanetarySystem(seed))
                {
                    Worlds w = s.Worlds();
                    Check(w.Seed == seed && w.Planets.Count == s.Planets.Count, $"seed {seed}: seed and planets");
                    foreach (byte c in Encoding.ASCII.GetBytes(Text(w)))
                    {
                        hash ^= c;
                        hash *= 0x100000001b3UL;
                    }
                }
            string got = hash.ToString("x16"), expected = Reference(golden, "worlds 1..1000");
            Check(got == expected, $"worlds 1..1000: {got} from C#, the reference {expected}");
        });
        Case("LayoutOfTheLibrarysWorldsIsTheBindings", () => {
            int version = Native.orrery_worlds_layout(out UIntPtr world, out UIntPtr rings, out UIntPtr moon,
                                                      out UIntPtr air, out UIntPtr reason, out UIntPtr belt);
            Check(version == Native.WorldsVersion, $"library layout {version}, binding {Native.WorldsVersion}");
            var sizes = new[] { world, rings, moon, air, reason, belt };
            var types = new[] { typeof(Native.World), typeof(Native.Rings), typeof(Native.Moon), typeof(Native.Air),
                                typeof(Native.AirReason), typeof(Native.Belt) };
            for (int i = 0; i < types.Length; ++i)
                Check((ulong)sizes[i] == (ulong)Marshal.SizeOf(types[i]),
                      $"{types[i].Name}: {sizes[i]} bytes in the library, {Marshal.SizeOf(types[i])} here");
            Check(Worlds.LayoutProblem == null, $"layout refused: {Worlds.LayoutProblem}");
        });
        Case("WordsAndJsonAreTheLibrarys", () => {
            using (var s = new PlanetarySystem(42))
            {
                Worlds w = s.Worlds();
                Check(w.Json.StartsWith("{\"seed\":42,\"star_name\":\"" + w.StarName + "\"", StringComparison.Ordinal),
                      "the JSON begins with the seed and the star's name");
                foreach (World p in w.Planets)
                {
                    Check(w.Json.Contains("\"class\":\"" + p.ClassName + "\""), $"{p.Name}: class {p.ClassName} in the JSON");
                    Check(p.Air.VerdictName == Marshal.PtrToStringAnsi(Native.orrery_verdict_name(p.Air.Verdict)),
                          $"{p.Name}: verdict {p.Air.VerdictName}");
                    Check(p.Air.PartialPressure.Length == WorldWords.Gases.Count, $"{p.Name}: a pressure per gas");
                }
            }
            for (int i = 0; i < WorldWords.WorldClasses.Count; ++i)
                Check(WorldWords.WorldClasses[i] == Marshal.PtrToStringAnsi(Native.orrery_world_class_name(i)), $"class {i}");
            for (int i = 0; i < WorldWords.Gases.Count; ++i)
                Check(WorldWords.Gases[i] == Marshal.PtrToStringAnsi(Native.orrery_gas_formula(i)), $"gas {i}");
        });
        Console.WriteLine(failed == 0 ? "all passed" : $"{failed} check(s) failed");
        return failed == 0 ? 0 : 1;
    }
}
