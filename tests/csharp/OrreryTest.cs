// The C# binding under mono, against liborrery.so: seed by seed the values
// equal the library's JSON and the report the reference report, bad use
// raises, and ten thousand systems leave no native memory behind.
//   mono orrery-csharp-test.exe <tests/golden> <seed>...
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using Orrery;

static class OrreryTest
{
    static int passed, failed;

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
        if (failed == before) { passed++; Console.WriteLine("ok " + name); }
        else Console.WriteLine("not ok " + name);
    }

    static void Throws<T>(Action body, string what) where T : Exception
    {
        try { body(); }
        catch (T) { return; }
        catch (Exception e) { Check(false, $"{what}: threw {e.GetType().Name}, not {typeof(T).Name}"); return; }
        Check(false, $"{what}: threw nothing, not {typeof(T).Name}");
    }

    static void SaysWhy(Action body, string reason)
    {
        try { body(); Check(false, $"taken, not refused with: {reason}"); }
        catch (FormatException e) { Check(e.Message == reason, $"refused with '{e.Message}', not '{reason}'"); }
    }

    static double FromBits(string hex) => BitConverter.Int64BitsToDouble(unchecked((long)ulong.Parse(hex, NumberStyles.HexNumber)));
    static bool Same(double a, double b) => BitConverter.DoubleToInt64Bits(a) == BitConverter.DoubleToInt64Bits(b);

    // Every orbit and state of tests/golden/orbits-in-space.txt (the C++
    // library's values), and a bad index refused.
    static void OrbitsEqualReference(string golden)
    {
        int orbits = 0, states = 0;
        PlanetarySystem s = null;
        foreach (string line in File.ReadAllLines(Path.Combine(golden, "orbits-in-space.txt")))
        {
            if (line.StartsWith("#")) continue;
            string[] w = line.Split(' ');
            uint seed = uint.Parse(w[1], CultureInfo.InvariantCulture);
            int index = int.Parse(w[2], CultureInfo.InvariantCulture);
            if (s == null || s.Seed != seed) { s?.Dispose(); s = new PlanetarySystem(seed); }
            OrbitInSpace o = s.Orbit(index);
            string at = $"seed {seed} planet {index}";
            if (w[0] == "orbit")
            {
                double[] got = { o.SemiMajorAxis, o.Eccentricity, o.PeriodDays, o.Inclination, o.AscendingNode,
                                 o.ArgumentOfPeriapsis, o.MeanAnomalyAtEpoch };
                for (int k = 0; k < 7; k++) Check(Same(got[k], FromBits(w[3 + k])), $"{at}: orbit value {k}");
                orbits++;
            }
            else
            {
                StateInSpace st = o.StateAt(FromBits(w[3]));
                StateInSpace[] many = o.StatesAt(new[] { 0.0, FromBits(w[3]) });
                double[] got = { st.X, st.Y, st.Z, st.Vx, st.Vy, st.Vz };
                double[] again = { many[1].X, many[1].Y, many[1].Z, many[1].Vx, many[1].Vy, many[1].Vz };
                for (int k = 0; k < 6; k++)
                {
                    Check(Same(got[k], FromBits(w[4 + k])), $"{at} t {w[3]}: state value {k}");
                    Check(Same(again[k], got[k]), $"{at} t {w[3]}: state value {k} among several times");
                }
                states++;
            }
        }
        Check(orbits > 30 && states == 4 * orbits, $"{orbits} orbits and {states} states read");
        Throws<ArgumentOutOfRangeException>(() => s.Orbit(s.Planets.Count), "an orbit past the last planet");
        Throws<ArgumentOutOfRangeException>(() => s.Orbit(-1), "an orbit at -1");
        Throws<ArgumentNullException>(() => s.Orbit(0).StatesAt(null), "states at no times");
        s.Dispose();
    }

    static int Main(string[] args)
    {
        string golden = args[0];
        var seeds = new List<uint>();
        for (int i = 1; i < args.Length; i++) seeds.Add(uint.Parse(args[i], CultureInfo.InvariantCulture));

        Case("EveryValueEqualsTheJsonOfTheLibrary", () => {
            foreach (uint seed in seeds) ValuesEqualJson(seed);
        });
        Case("OrbitsInSpaceAreTheLibrarysBitForBit", () => OrbitsEqualReference(golden));
        Case("ReportIsTheReferenceReport", () => {
            foreach (uint seed in seeds)
                using (var s = new PlanetarySystem(seed))
                    Check(s.Report() == File.ReadAllText(Path.Combine(golden, $"seed-{seed}", "New.System")),
                          $"seed {seed}: report differs from the reference");
        });
        Case("RunawayGreenhouseAsTheReportSaysIt", () => {
            // The model's flag is also set on airless planets (seed 42's
            // planets 1 and 2); the report marks only planets with air.
            foreach (uint seed in seeds)
                using (var s = new PlanetarySystem(seed))
                {
                    int marked = 0;
                    foreach (Planet p in s.Planets) if (p.HasRunawayGreenhouse) marked++;
                    string report = s.Report();
                    int inReport = (report.Length - report.Replace("RUNAWAY GREENHOUSE EFFECT", "").Length) / 25;
                    Check(marked == inReport, $"seed {seed}: {marked} planets with a runaway greenhouse, the report {inReport}");
                }
            using (var s = new PlanetarySystem(42))
                for (int i = 0; i < 2; i++)
                    Check(s.Planets[i].RunawayGreenhouse && !s.Planets[i].HasRunawayGreenhouse,
                          $"seed 42 planet {i + 1}: the flag without air");
        });
        Case("LayoutOfTheLibraryIsTheBindings", () => {
            int version = Native.orrery_record_layout(out UIntPtr star, out UIntPtr planet);
            Check(version == Native.RecordVersion, $"library layout {version}, binding {Native.RecordVersion}");
            Check((ulong)star == (ulong)Marshal.SizeOf(typeof(Native.Star)), $"star of {star} bytes");
            Check((ulong)planet == (ulong)Marshal.SizeOf(typeof(Native.Planet)), $"planet of {planet} bytes");
        });
        Case("DerivedValuesAndRecordsAgree", () => {
            foreach (uint seed in seeds) DerivedAndRecords(seed);
        });
        Case("BadUseRaises", BadUseRaises);
        Case("SystemsReadBackFromTheirJson", ReadBack);
        Case("TenThousandSystemsLeaveNoNativeMemoryBehind", NoLeak);

        Console.WriteLine($"{passed} passed, {failed} failed");
        return failed == 0 ? 0 : 1;
    }

    // Every field of the star and of each planet against the library's own
    // JSON of the same system: a field read from the wrong place of the C
    // record (order, size, alignment) shows as a different value.
    static void ValuesEqualJson(uint seed)
    {
        using (var s = new PlanetarySystem(seed))
        {
            var json = (Dictionary<string, object>)MiniJson.Parse(s.Json());
            Check(Convert.ToUInt32(json["seed"]) == seed && s.Seed == seed, $"seed {seed}: seed");
            var star = (Dictionary<string, object>)json["star"];
            Star st = s.Star;
            Same(seed, "star", star, "mass_ratio", st.MassRatio);
            Same(seed, "star", star, "luminosity_ratio", st.LuminosityRatio);
            Same(seed, "star", star, "main_sequence_life", st.MainSequenceLife);
            Same(seed, "star", star, "age", st.Age);
            Same(seed, "star", star, "ecosphere_radius", st.EcosphereRadius);
            Same(seed, "star", star, "greenhouse_radius", st.GreenhouseRadius);
            Check(star.Count == 6, $"seed {seed}: the star has {star.Count} values, the binding 6");

            var planets = (List<object>)json["planets"];
            Check(planets.Count == s.Planets.Count, $"seed {seed}: {planets.Count} planets in JSON, {s.Planets.Count} here");
            for (int i = 0; i < Math.Min(planets.Count, s.Planets.Count); i++)
            {
                var j = (Dictionary<string, object>)planets[i];
                Planet p = s.Planets[i];
                string at = $"planet {i + 1}";
                Check((string)j["kind"] == (p.IsGasGiant ? "gas giant" : "rocky"), $"seed {seed} {at}: kind");
                var fields = new Dictionary<string, object> {
                    ["distance"] = p.Distance, ["eccentricity"] = p.Eccentricity, ["mass"] = p.Mass,
                    ["is_gas_giant"] = p.IsGasGiant ? 1 : 0, ["orbit_zone"] = p.OrbitZone,
                    ["radius"] = p.Radius, ["density"] = p.Density, ["year_days"] = p.YearDays,
                    ["day_hours"] = p.DayHours, ["in_resonance"] = p.InResonance ? 1 : 0,
                    ["axial_tilt"] = p.AxialTilt, ["escape_velocity"] = p.EscapeVelocity,
                    ["surface_accel"] = p.SurfaceAccel, ["surface_gravity"] = p.SurfaceGravity,
                    ["rms_velocity"] = p.RmsVelocity, ["min_molecular_weight"] = p.MinMolecularWeight,
                    ["volatile_inventory"] = p.VolatileInventory, ["surface_pressure"] = p.SurfacePressure,
                    ["runaway_greenhouse"] = p.RunawayGreenhouse ? 1 : 0,
                    ["boiling_point"] = p.BoilingPoint, ["albedo"] = p.Albedo, ["surface_temp"] = p.SurfaceTemp,
                    ["hydrosphere"] = p.Hydrosphere, ["cloud_cover"] = p.CloudCover, ["ice_cover"] = p.IceCover,
                };
                Check(j.Count == fields.Count + 2, $"seed {seed} {at}: JSON has {j.Count - 2} fields, the binding {fields.Count}");
                foreach (var f in fields)
                {
                    if (f.Value is int n) Check(j[f.Key] is string t && t == n.ToString(CultureInfo.InvariantCulture),
                                                $"seed {seed} {at}: {f.Key} {n}, JSON {j[f.Key]}");
                    else Same(seed, at, j, f.Key, (double?)f.Value);
                }
                // The runaway greenhouse of the report: never on a planet without air.
                if (p.HasRunawayGreenhouse) Check(!p.IsGasGiant && p.SurfacePressure > 1e-5, $"seed {seed} {at}: greenhouse without air");
            }
        }
    }

    // Kind and Esi as the library computes them; the Serializable records
    // hold the same values, NaN where the struct holds null, and derive the
    // same values again from their own fields.
    static void DerivedAndRecords(uint seed)
    {
        using (var s = new PlanetarySystem(seed))
        {
            var json = (Dictionary<string, object>)MiniJson.Parse(s.Json());
            var planets = (List<object>)json["planets"];
            StarRecord star = s.Star.ToRecord();
            Check(BitConverter.DoubleToInt64Bits(star.GreenhouseRadius) == BitConverter.DoubleToInt64Bits(s.Star.GreenhouseRadius),
                  $"seed {seed}: the star's record");
            for (int i = 0; i < s.Planets.Count; i++)
            {
                Planet p = s.Planets[i];
                PlanetRecord r = p.ToRecord();
                string at = $"seed {seed} planet {i + 1}";
                Check(p.Kind == (string)((Dictionary<string, object>)planets[i])["kind"], $"{at}: kind {p.Kind}");
                Check(p.Esi.HasValue == !p.IsGasGiant, $"{at}: esi {p.Esi} for a {p.Kind} planet");
                if (p.Esi.HasValue) Check(p.Esi.Value >= 0 && p.Esi.Value <= 1, $"{at}: esi {p.Esi}");
                Check(r.IsGasGiant == p.IsGasGiant && r.AxialTilt == p.AxialTilt && r.Distance == p.Distance,
                      $"{at}: record's fields");
                Check(p.IsGasGiant ? double.IsNaN(r.SurfaceTemp) : r.SurfaceTemp == p.SurfaceTemp.Value,
                      $"{at}: record's surface temperature {r.SurfaceTemp}");
                Check(r.Kind == p.Kind && r.HasRunawayGreenhouse == p.HasRunawayGreenhouse, $"{at}: record's derived values");
                Check(p.Esi.HasValue ? r.Esi == p.Esi.Value : double.IsNaN(r.Esi), $"{at}: record's esi {r.Esi}");
            }
        }
    }

    // JSON writes a value that does not apply (or is not finite) as null;
    // every other number at full precision, which must read back as the
    // very bits the binding holds.
    static void Same(uint seed, string where, Dictionary<string, object> j, string key, double? value)
    {
        if (!j.TryGetValue(key, out object text)) { Check(false, $"seed {seed} {where}: no {key} in JSON"); return; }
        if (text == null)
        {
            Check(value == null || double.IsNaN(value.Value) || double.IsInfinity(value.Value),
                  $"seed {seed} {where}: {key} is {value}, JSON null");
            return;
        }
        double expected = double.Parse((string)text, NumberStyles.Float, CultureInfo.InvariantCulture);
        Check(value.HasValue && BitConverter.DoubleToInt64Bits(value.Value) == BitConverter.DoubleToInt64Bits(expected),
              $"seed {seed} {where}: {key} is {value:R}, JSON {text}");
    }

    static void BadUseRaises()
    {
        var s = new PlanetarySystem(42);
        int count = s.Planets.Count;
        Throws<ArgumentOutOfRangeException>(() => { var p = s.Planets[count]; }, "a planet past the last");
        Throws<ArgumentOutOfRangeException>(() => { var p = s.Planets[-1]; }, "planet -1");
        Throws<NotSupportedException>(() => ((IList<Planet>)s.Planets)[0] = default(Planet), "writing a planet");
        s.Dispose();
        s.Dispose();  // twice is fine
        Throws<ObjectDisposedException>(() => s.Report(), "the report of a disposed system");
        Throws<ObjectDisposedException>(() => s.Json(), "the JSON of a disposed system");
        Throws<ObjectDisposedException>(() => { var x = s.Star; }, "the star of a disposed system");
        Throws<ObjectDisposedException>(() => { var x = s.Seed; }, "the seed of a disposed system");
        // The planets were read before Dispose: the list kept must not answer after it.
        Throws<ObjectDisposedException>(() => { var x = s.Planets; }, "the planets of a disposed system");
        var unread = new PlanetarySystem(7);
        unread.Dispose();
        Throws<ObjectDisposedException>(() => { var x = unread.Planets; }, "the planets of a system not read before Dispose");
        Check(Library.Version.Length > 0 && Library.Version.Split('.').Length == 3, $"version {Library.Version}");
        Check(Library.ParseSeed("4294967295") == uint.MaxValue, "the largest seed");
        Check(Library.ParseSeedRange("3..17").Equals((3u, 17u)), "a range");
        foreach (string bad in new[] { "", "abc", "-1", "4294967296", "1.5", "42x" })
        {
            try { Library.ParseSeed(bad); Check(false, $"seed '{bad}' taken"); }
            catch (FormatException e) { Check(e.Message.Length > 0, $"seed '{bad}': an empty message"); }
        }
        Check(Library.SeedFromUtc("2000-02-29 23:59:59") == 951868799u, "the seed of a moment");
        // Each call that reads text hands on the library's own reason.
        SaysWhy(() => Library.ParseSeed("42x"), "'42x' is not a seed (a whole number from 0 to 4294967295)");
        SaysWhy(() => Library.ParseSeedRange("17..3"), "seed range '17..3' starts after it ends");
        SaysWhy(() => Library.SeedFromUtc("2026-13-01 00:00:00"), "'2026-13-01 00:00:00' is not a date and time that exists");
        Throws<FormatException>(() => Library.ParseSeed("4\02"), "a NUL inside the text");
        Throws<ArgumentNullException>(() => Library.ParseSeed(null), "null text");
        // TryParseSeed: the same reading, answered without an exception.
        foreach (var row in new (string Text, bool Ok, uint Want)[] {
            ("42", true, 42u), ("0", true, 0u), ("4294967295", true, uint.MaxValue), ("007", true, 7u),
            ("", false, 0u), ("-1", false, 0u), ("4294967296", false, 0u), ("42.7", false, 0u), (" 42", false, 0u),
            ("4\02", false, 0u), (null, false, 0u) })
        {
            string text = row.Text;
            bool ok = row.Ok;
            uint want = row.Want;
            bool got = Library.TryParseSeed(text, out uint seed, out string error);
            Check(got == ok && seed == want, $"TryParseSeed('{text}'): {got}, {seed}");
            Check(ok ? error == null : !string.IsNullOrEmpty(error), $"TryParseSeed('{text}'): error '{error}'");
            if (ok || text == null || text.IndexOf('\0') >= 0) continue;
            try { Library.ParseSeed(text); }
            catch (FormatException e) { Check(e.Message == error, $"TryParseSeed('{text}') says '{error}', ParseSeed '{e.Message}'"); }
            Check(!Library.TryParseSeed(text, out uint again) && again == 0, $"TryParseSeed('{text}') without the message");
        }
    }

    // Seeds 1 to 20000 read back from their JSON write the same JSON again
    // (the shortest text of each value: the same text, the same bits), in
    // both forms; lists in each form; and a refusal carries the library's
    // reason with its field and place.
    static void ReadBack()
    {
        for (uint seed = 1; seed <= 20000; seed++)
            using (var s = new PlanetarySystem(seed))
            {
                string json = s.Json();
                using (var back = PlanetarySystem.FromJson(json))
                {
                    Check(back.Seed == seed && back.Json() == json, $"seed {seed}: read back differs");
                    Check(back.Planets.Count == s.Planets.Count && back.Star.Equals(s.Star), $"seed {seed}: star or planets differ");
                }
                if (seed % 500 == 0)
                    using (var saved = PlanetarySystem.FromJson(s.SavedJson()))
                        Check(saved.Json() == json, $"seed {seed}: the save form read back differs");
            }
        var three = new List<PlanetarySystem> { new PlanetarySystem(3), new PlanetarySystem(17), new PlanetarySystem(42) };
        string lines = three[0].Json() + "\n" + three[1].Json() + "\n" + three[2].Json() + "\n";
        string list = PlanetarySystem.SavedJson(three);
        Check(list.StartsWith("{\"format\":\"orrery-systems\",\"format_version\":\"1.0\",\"library_version\":\"" + Library.Version + "\","),
              "the save form of a list: " + list.Substring(0, 80));
        foreach (string text in new[] { lines, list, "[" + three[0].Json() + "," + three[1].Json() + "," + three[2].Json() + "]" })
        {
            IReadOnlyList<PlanetarySystem> read = PlanetarySystem.ListFromJson(text);
            Check(read.Count == 3, $"{read.Count} systems read, not 3");
            for (int i = 0; i < read.Count && i < 3; i++)
            {
                Check(read[i].Json() == three[i].Json(), $"list item {i} differs");
                read[i].Dispose();
            }
        }
        Check(PlanetarySystem.ListFromJson("").Count == 0, "an empty text is an empty list");
        foreach (var s in three) s.Dispose();
        SaysWhy(() => PlanetarySystem.FromJson("{\"seed\":-1}"),
                "line 1, column 9 (offset 8): seed: -1 is out of range: expected 0 to 4294967295");
        SaysWhy(() => PlanetarySystem.ListFromJson("[1]"),
                "line 1, column 2 (offset 1): [0]: expected a system (an object), found the number 1");
        SaysWhy(() => PlanetarySystem.FromJson("{\"format\":\"orrery-system\",\"format_version\":\"2.0\",\"library_version\":\"5.0.0\"}"),
                "line 1, column 44 (offset 43): format_version: format version 2.0 is newer than this reader's 1.0 (Orrery " +
                Library.Version + " reads format versions 1.x); read it with a newer Orrery");
        Throws<FormatException>(() => PlanetarySystem.FromJson("{\"seed\":1\0}"), "a NUL inside the text");
        Throws<ArgumentNullException>(() => PlanetarySystem.FromJson(null), "null text");
        Throws<ArgumentNullException>(() => PlanetarySystem.SavedJson(null), "a null list");
    }

    [StructLayout(LayoutKind.Sequential)]
    struct MallInfo2
    {
        public UIntPtr arena, ordblks, smblks, hblks, hblkhd, usmblks, fsmblks, uordblks, fordblks, keepcost;
    }

    [DllImport("libc.so.6")] static extern MallInfo2 mallinfo2();

    // Bytes the C library's allocator has handed out and not had back: what
    // a native system not freed would add to.
    static long NativeBytesInUse()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
        return (long)(ulong)mallinfo2().uordblks;
    }

    static long ResidentBytes() =>
        long.Parse(File.ReadAllText("/proc/self/statm").Split(' ')[1], CultureInfo.InvariantCulture) * Environment.SystemPageSize;

    // Disposed by using, and left to the finaliser: either way every native
    // system goes. One system kept costs some kilobytes, so ten thousand
    // kept would show as tens of megabytes.
    static void NoLeak()
    {
        const int n = 10000;
        for (uint i = 0; i < 200; i++) using (var s = new PlanetarySystem(i)) { s.Report(); s.Json(); var p = s.Planets; }
        long heap = NativeBytesInUse(), rss = ResidentBytes();
        long kept = 0;
        for (uint i = 0; i < n; i++)
            using (var s = new PlanetarySystem(i)) { kept += s.Report().Length + s.Json().Length + s.Planets.Count; }
        for (uint i = 0; i < n; i++) { var s = new PlanetarySystem(i); kept += s.Planets.Count; }
        long heapGrowth = NativeBytesInUse() - heap, rssGrowth = ResidentBytes() - rss;
        Console.WriteLine($"# {2 * n} systems: native heap in use {heapGrowth:+#;-#;0} bytes, resident {rssGrowth / 1024:+#;-#;0} KiB");
        Check(heapGrowth < 256 * 1024, $"native heap grew {heapGrowth} bytes over {2 * n} systems");
        Check(rssGrowth < 16 * 1024 * 1024, $"resident memory grew {rssGrowth} bytes over {2 * n} systems");

        // The measure itself: systems kept alive must show.
        var alive = new List<PlanetarySystem>();
        heap = NativeBytesInUse();
        for (uint i = 0; i < 1000; i++) alive.Add(new PlanetarySystem(i));
        long aliveGrowth = NativeBytesInUse() - heap;
        Check(aliveGrowth > 256 * 1024, $"1000 live systems hold only {aliveGrowth} bytes: the measure sees no system");
        foreach (var s in alive) s.Dispose();
    }
}

// Just enough JSON for the library's own: numbers are kept as their text, so
// that they are read once, exactly, where they are compared.
static class MiniJson
{
    public static object Parse(string text)
    {
        int at = 0;
        object v = Value(text, ref at);
        Space(text, ref at);
        if (at != text.Length) throw new FormatException($"JSON: text after the value at {at}");
        return v;
    }

    static void Space(string t, ref int at) { while (at < t.Length && char.IsWhiteSpace(t[at])) at++; }

    static object Value(string t, ref int at)
    {
        Space(t, ref at);
        char c = t[at];
        if (c == '{')
        {
            var o = new Dictionary<string, object>();
            at++;
            Space(t, ref at);
            if (t[at] == '}') { at++; return o; }
            while (true)
            {
                Space(t, ref at);
                string key = Str(t, ref at);
                Space(t, ref at);
                Expect(t, ref at, ':');
                o.Add(key, Value(t, ref at));
                Space(t, ref at);
                if (t[at] == ',') { at++; continue; }
                Expect(t, ref at, '}');
                return o;
            }
        }
        if (c == '[')
        {
            var a = new List<object>();
            at++;
            Space(t, ref at);
            if (t[at] == ']') { at++; return a; }
            while (true)
            {
                a.Add(Value(t, ref at));
                Space(t, ref at);
                if (t[at] == ',') { at++; continue; }
                Expect(t, ref at, ']');
                return a;
            }
        }
        if (c == '"') return Str(t, ref at);
        if (t.Substring(at).StartsWith("null")) { at += 4; return null; }
        int start = at;
        while (at < t.Length && "+-0123456789.eE".IndexOf(t[at]) >= 0) at++;
        if (at == start) throw new FormatException($"JSON: unexpected '{c}' at {at}");
        return t.Substring(start, at - start);
    }

    static string Str(string t, ref int at)
    {
        Expect(t, ref at, '"');
        var b = new StringBuilder();
        while (t[at] != '"')
        {
            if (t[at] == '\\') throw new FormatException("JSON: escapes are not expected in the library's JSON");
            b.Append(t[at++]);
        }
        at++;
        return b.ToString();
    }

    static void Expect(string t, ref int at, char c)
    {
        if (at >= t.Length || t[at] != c) throw new FormatException($"JSON: expected '{c}' at {at}");
        at++;
    }
}
