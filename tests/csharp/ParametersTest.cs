// The model's parameters from C#, under mono against liborrery.so: every
// point of the parameters signature grown through the binding and signed
// here gives its reference; the model's own parameters change nothing; bad
// values and files are refused with the library's sentences.
//   mono orrery-csharp-parameters-test.exe <tests/golden> <seed>...
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using Orrery;

static class ParametersTest
{
    static int failures;

    static void Check(bool ok, string what)
    {
        if (ok) return;
        Console.Error.WriteLine("FAILED: " + what);
        ++failures;
    }

    const ulong FnvOffset = 0xcbf29ce484222325UL, FnvPrime = 0x100000001b3UL;

    static ulong Fnv(ulong h, string text)
    {
        foreach (byte b in Encoding.ASCII.GetBytes(text)) h = (h ^ b) * FnvPrime;
        return h;
    }

    // The fields of a native record in the order the struct lays them out,
    // which is the record's order.
    static FieldInfo[] InLayoutOrder(Type t) =>
        t.GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance)
         .OrderBy(f => (long)Marshal.OffsetOf(t, f.Name)).ToArray();

    static readonly FieldInfo[] StarFields = InLayoutOrder(typeof(Native.Star));
    static readonly FieldInfo[] PlanetFields = InLayoutOrder(typeof(Native.Planet));

    static string Value(object v) =>
        v is double d ? " " + BitConverter.DoubleToInt64Bits(d).ToString("x16") : " " + Convert.ToString(v, CultureInfo.InvariantCulture);

    // The values text of a system as the library's values signature writes
    // it: "seed S", "star" and its values, "planet" and each planet's fields.
    static string ValuesText(uint seed, PlanetarySystem s)
    {
        var text = new StringBuilder($"seed {seed}\nstar");
        object star = s.NativeStar();
        foreach (FieldInfo f in StarFields) text.Append(Value(f.GetValue(star)));
        text.Append('\n');
        for (int i = 0; i < s.Planets.Count; i++)
        {
            object planet = s.NativePlanet(i);
            text.Append("planet");
            foreach (FieldInfo f in PlanetFields) text.Append(Value(f.GetValue(planet)));
            text.Append('\n');
        }
        return text.ToString();
    }

    static string Signature(uint first, uint last, Parameters p)
    {
        ulong h = FnvOffset;
        for (uint seed = first; ; seed++)
        {
            using (var s = p == null ? new PlanetarySystem(seed) : new PlanetarySystem(seed, p)) h = Fnv(h, ValuesText(seed, s));
            if (seed == last) break;
        }
        return h.ToString("x16");
    }

    static void Main(string[] args)
    {
        string golden = args[0];

        // Every point of the parameters signature, set as --param sets it.
        foreach (string line in File.ReadAllLines(Path.Combine(golden, "parameters-signatures.txt")))
        {
            if (line.Length == 0 || line.StartsWith("#")) continue;
            string[] fields = line.Split(' ');
            string[] range = fields[0].Split(new[] { ".." }, StringSplitOptions.None);
            var p = new Parameters();
            for (int i = 1; i < fields.Length - 1; i++) p.Set(fields[i]);
            string made = Signature(uint.Parse(range[0]), uint.Parse(range[1]), p);
            Check(made == fields[fields.Length - 1], $"{line}: the binding's systems sign {made}");
        }

        // The model's own parameters: the systems a seed alone names.
        Check(Signature(1, 200, new Parameters()) == Signature(1, 200, null), "default parameters change the values");
        foreach (string a in args.Skip(1))
        {
            uint seed = uint.Parse(a);
            using (var plain = new PlanetarySystem(seed))
            using (var given = new PlanetarySystem(seed, new Parameters()))
                Check(plain.Json() == given.Json() && plain.Report() == given.Report(), $"seed {seed}: defaults differ");
        }
        Check(new Parameters().IsDefault && new Parameters().Equals(new Parameters()), "a new Parameters is the model's");

        // Properties set directly give what --param gives.
        var byProperty = new Parameters { GasToDust = 80, CriticalMass = 2e-5 };
        var byText = new Parameters();
        byText.Set("gas_to_dust=80");
        byText.Set("critical_mass=2e-5");
        Check(byProperty.Equals(byText) && byProperty.GetHashCode() == byText.GetHashCode(), "Set and properties differ");
        Check(byProperty.ToString() == "Parameters(gas_to_dust=80, critical_mass=2E-05)", "ToString: " + byProperty);
        using (var a = new PlanetarySystem(42, byProperty))
        using (var b = new PlanetarySystem(42))
            Check(a.Json() != b.Json(), "other parameters gave the model's system");

        // The parameter file round-trips through the library.
        var odd = new Parameters { DustDensity = 0.0041, DustFalloffPower = 0.3, AllowStarMassOutsideModel = true, StarMassMax = 2 };
        Check(Parameters.FromJson(odd.ToJson()).Equals(odd), "the parameter file does not round-trip");
        Check(Parameters.FromJson("{\"dust_density\": 0.004}").Equals(new Parameters { DustDensity = 0.004 }), "a partial file");
        Check(new Parameters { StarMassMin = 0.3, AllowStarMassOutsideModel = true }.Problem() == null, "the flag opens the star");

        // Refusals, each with the library's sentence naming the range.
        var refused = new[]
        {
            Tuple.Create(new Parameters { DustDensity = 0.5 }, "it must be from 0.0001 to 0.02 solar masses per AU^3"),
            Tuple.Create(new Parameters { StarMassMax = 1.5 }, "allow_star_mass_outside_model allows 0.1 to 3"),
            Tuple.Create(new Parameters { StarMassMin = 1.2, StarMassMax = 1.0 }, "is above star_mass_max"),
            Tuple.Create(new Parameters { GasToDust = double.NaN }, "gas_to_dust"),
            Tuple.Create(new Parameters { InjectionInner = 5, InjectionOuter = 4 }, "injection_inner"),
        };
        foreach (var c in refused)
        {
            string message = null;
            try { using (new PlanetarySystem(1, c.Item1)) { } }
            catch (ArgumentException e) { message = e.Message; }
            Check(message != null && message.Contains(c.Item2), $"{c.Item1}: refused with \"{message}\", not naming \"{c.Item2}\"");
        }
        var badFiles = new[] { Tuple.Create("{\"dust\": 1}", "dust"), Tuple.Create("{\"dust_density\": \"x\"}", "dust_density"),
                               Tuple.Create("{\"gas_to_dust\": 80", "line 1") };
        foreach (var c in badFiles)
        {
            string message = null;
            try { Parameters.FromJson(c.Item1); }
            catch (FormatException e) { message = e.Message; }
            Check(message != null && message.Contains(c.Item2), $"{c.Item1}: refused with \"{message}\"");
        }
        string setMessage = null;
        try { new Parameters().Set("dust_density=lots"); }
        catch (FormatException e) { setMessage = e.Message; }
        Check(setMessage != null && setMessage.Contains("dust_density"), "Set of a bad value: " + setMessage);

        // The description the class is made from.
        Check(Parameters.All.Length > 0 && Parameters.All.All(i => i.Lowest <= i.Default && i.Default <= i.Highest &&
                                                                  i.Get(new Parameters()) == i.Default),
              "a default outside its range, or not the property's");

        if (failures > 0)
        {
            Console.Error.WriteLine($"{failures} checks failed");
            Environment.Exit(1);
        }
        Console.WriteLine("C# parameters: every check passed");
    }
}
