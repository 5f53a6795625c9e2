// The model's parameters for C#: the class Parameters (its properties, made
// from the library's description, are in OrreryParameters.g.cs), checked,
// read from and written to the parameter file by the native library itself,
// and the systems grown with them.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Orrery
{
    /// <summary>One parameter as the library describes it.</summary>
    public sealed class ParameterInfo
    {
        /// <summary>Its name, as orrery-lab's --param and the parameter file write it.</summary>
        public string Name { get; }
        /// <summary>Its unit in short; "" for a pure number.</summary>
        public string Unit { get; }
        /// <summary>The range it may take, both ends included (for the star's mass, the
        /// range the model was made for).</summary>
        public double Lowest { get; }
        public double Highest { get; }
        /// <summary>The model's own value.</summary>
        public double Default { get; }
        private readonly Func<Parameters, double> get;
        private readonly Action<Parameters, double> set;

        internal ParameterInfo(string name, string unit, double lowest, double highest, double model,
                               Func<Parameters, double> get, Action<Parameters, double> set)
        {
            Name = name; Unit = unit; Lowest = lowest; Highest = highest; Default = model;
            this.get = get; this.set = set;
        }

        /// <summary>The parameter's value in p.</summary>
        public double Get(Parameters p) => get(p);
        /// <summary>Sets the parameter's value in p (checked when p is used).</summary>
        public void Set(Parameters p, double value) => set(p, value);
    }

    /// <summary>The model's parameters. A new Parameters holds the model's own values, which
    /// give the systems a seed alone names, bit for bit. Set what you want to change and pass it
    /// to new PlanetarySystem(seed, parameters); values out of their range are refused there
    /// (and by Check) with an ArgumentException whose message names the range.</summary>
    public sealed partial class Parameters : IEquatable<Parameters>
    {
        private static readonly UIntPtr NativeSize = (UIntPtr)Marshal.SizeOf(typeof(Native.Parameters));

        // The binding is made for one layout of orrery_parameters.
        internal static void CheckLayout()
        {
            Native.orrery_parameters_layout(out UIntPtr size);
            if ((ulong)size != (ulong)NativeSize)
                throw new OrreryException($"the native Orrery library {Library.Version} lays out its parameters in " +
                                          $"{size} bytes, but this binding was made for {NativeSize}: use the " +
                                          "binding of the same release as the library");
        }

        /// <summary>Throws ArgumentException, with the library's sentence naming the parameter
        /// and its valid range, when these parameters may not be grown with.</summary>
        public void Check()
        {
            string problem = Problem();
            if (problem != null) throw new ArgumentException(problem);
        }

        /// <summary>The library's sentence saying what is wrong with these parameters, or null.</summary>
        public string Problem()
        {
            CheckLayout();
            Native.Parameters n = ToNative();
            var error = new byte[512];
            return Native.orrery_parameters_check(ref n, NativeSize, error, (UIntPtr)error.Length) == 0 ? null : Text(error);
        }

        /// <summary>The parameter file (JSON), as orrery-lab --params reads it.</summary>
        public string ToJson()
        {
            CheckLayout();
            Native.Parameters n = ToNative();
            UIntPtr length = Native.orrery_parameters_json(ref n, NativeSize, null, UIntPtr.Zero);
            var buf = new byte[(ulong)length + 1];
            Native.orrery_parameters_json(ref n, NativeSize, buf, (UIntPtr)buf.Length);
            return Encoding.UTF8.GetString(buf, 0, (int)(ulong)length);
        }

        /// <summary>Parameters from a parameter file's text; a key left out keeps the model's
        /// value. Throws FormatException with the line and column or the key at fault; the
        /// values' ranges are checked when the parameters are used (or by Check).</summary>
        public static Parameters FromJson(string text)
        {
            if (text == null) throw new ArgumentNullException(nameof(text));
            CheckLayout();
            byte[] utf8 = Encoding.UTF8.GetBytes(text);
            var n = new Native.Parameters();
            var error = new byte[512];
            if (Native.orrery_parameters_from_json(utf8, (UIntPtr)utf8.Length, ref n, NativeSize, error,
                                                  (UIntPtr)error.Length) != 0)
                throw new FormatException(Text(error));
            return FromNative(n);
        }

        /// <summary>Sets one parameter from "NAME=VALUE" as orrery-lab's --param takes it.
        /// Throws FormatException with the library's message.</summary>
        public void Set(string assignment)
        {
            if (assignment == null) throw new ArgumentNullException(nameof(assignment));
            CheckLayout();
            Native.Parameters n = ToNative();
            byte[] utf8 = Encoding.UTF8.GetBytes(assignment + "\0");
            var error = new byte[512];
            if (Native.orrery_parameters_set(ref n, NativeSize, utf8, error, (UIntPtr)error.Length) != 0)
                throw new FormatException(Text(error));
            Parameters read = FromNative(n);
            foreach (ParameterInfo info in All) info.Set(this, info.Get(read));
            AllowStarMassOutsideModel = read.AllowStarMassOutsideModel;
        }

        /// <summary>Whether every value is the model's own (and the flag off).</summary>
        public bool IsDefault => Equals(new Parameters());

        /// <summary>A copy, to change without changing this one.</summary>
        public Parameters Clone() => (Parameters)MemberwiseClone();

        /// <summary>Every value the same, bit for bit.</summary>
        public bool Equals(Parameters other)
        {
            if (ReferenceEquals(other, null)) return false;
            foreach (ParameterInfo info in All)
                if (BitConverter.DoubleToInt64Bits(info.Get(this)) != BitConverter.DoubleToInt64Bits(info.Get(other)))
                    return false;
            return AllowStarMassOutsideModel == other.AllowStarMassOutsideModel;
        }

        public override bool Equals(object obj) => Equals(obj as Parameters);

        public override int GetHashCode()
        {
            int h = AllowStarMassOutsideModel ? 1 : 0;
            foreach (ParameterInfo info in All) h = h * 31 + info.Get(this).GetHashCode();
            return h;
        }

        /// <summary>The values that differ from the model's own, as --param writes them.</summary>
        public override string ToString()
        {
            var model = new Parameters();
            var text = new StringBuilder("Parameters(");
            bool first = true;
            foreach (ParameterInfo info in All)
            {
                if (BitConverter.DoubleToInt64Bits(info.Get(this)) == BitConverter.DoubleToInt64Bits(info.Get(model))) continue;
                text.Append(first ? "" : ", ").Append(info.Name).Append('=')
                    .Append(info.Get(this).ToString("R", System.Globalization.CultureInfo.InvariantCulture));
                first = false;
            }
            if (AllowStarMassOutsideModel) text.Append(first ? "" : ", ").Append("allow_star_mass_outside_model=true");
            return text.Append(')').ToString();
        }

        private static string Text(byte[] error)
        {
            int end = Array.IndexOf(error, (byte)0);
            return Encoding.UTF8.GetString(error, 0, end < 0 ? error.Length : end);
        }
    }

    public sealed partial class PlanetarySystem
    {
        /// <summary>Grows the system of the seed with these parameters: the same seed and
        /// parameters give the same system everywhere, and the model's own parameters give
        /// new PlanetarySystem(seed). Throws ArgumentException, naming the range, for
        /// parameters that may not be grown with.</summary>
        public PlanetarySystem(uint seed, Parameters parameters)
        {
            if (parameters == null) throw new ArgumentNullException(nameof(parameters));
            if (LayoutProblem != null) throw new OrreryException(LayoutProblem);
            Parameters.CheckLayout();
            Native.Parameters n = parameters.ToNative();
            var error = new byte[512];
            int status = Native.orrery_system_new_with_parameters(seed, ref n, (UIntPtr)Marshal.SizeOf(typeof(Native.Parameters)),
                                                                  out handle, error, (UIntPtr)error.Length);
            if (status != 0)
            {
                handle?.Dispose();
                string problem = parameters.Problem();
                if (problem != null) throw new ArgumentException(problem);
                throw new OutOfMemoryException($"the Orrery library could not make the system of seed {seed}");
            }
        }

        // The records as the library holds them, every stored bit (a gas
        // giant's surface as the not-applicable marker), for the values
        // signature.
        internal Native.Star NativeStar()
        {
            if (Native.orrery_system_star_sized(Live(), out Native.Star s, StarSize) != 0)
                throw new OrreryException("the Orrery library gave no star");
            return s;
        }

        internal Native.Planet NativePlanet(int index)
        {
            if (Native.orrery_system_planet_sized(Live(), (UIntPtr)index, out Native.Planet p, PlanetSize) != 0)
                throw new OrreryException($"the Orrery library gave no planet {index}");
            return p;
        }
    }

    internal static partial class Native
    {
        [DllImport(Lib)] internal static extern int orrery_parameters_layout(out UIntPtr size);
        [DllImport(Lib)] internal static extern int orrery_parameters_check(ref Parameters p, UIntPtr size, byte[] error,
                                                                             UIntPtr errorSize);
        [DllImport(Lib)] internal static extern int orrery_parameters_set(ref Parameters p, UIntPtr size, byte[] assignment,
                                                                           byte[] error, UIntPtr errorSize);
        [DllImport(Lib)] internal static extern int orrery_parameters_from_json(byte[] text, UIntPtr length, ref Parameters p,
                                                                                 UIntPtr size, byte[] error, UIntPtr errorSize);
        [DllImport(Lib)] internal static extern UIntPtr orrery_parameters_json(ref Parameters p, UIntPtr size, byte[] buf,
                                                                                UIntPtr bufSize);
        [DllImport(Lib)] internal static extern int orrery_system_new_with_parameters(uint seed, ref Parameters p, UIntPtr size,
                                                                                       out SystemHandle system, byte[] error,
                                                                                       UIntPtr errorSize);
    }
}
