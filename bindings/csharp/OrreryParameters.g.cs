// generated from include/orrery/parameters.h by orrery_record_faces; do not edit.
// The model's parameters as C# sees them: the class Parameters, each parameter a property
// with its unit, range and the model's value, and the native struct as orrery_c.h lays it out.
using System.Runtime.InteropServices;

namespace Orrery
{
    public sealed partial class Parameters
    {
        /// <summary>Lightest star drawn, solar masses; the star's mass is drawn uniformly between
        /// star_mass_min and star_mass_max (equal for a fixed mass). From 0.6 to 1.3 solar masses;
        /// the model's value 0.6.</summary>
        public double StarMassMin { get; set; } = 0.6;

        /// <summary>Heaviest star drawn, solar masses (see star_mass_min). From 0.6 to 1.3 solar
        /// masses; the model's value 1.3.</summary>
        public double StarMassMax { get; set; } = 1.3;

        /// <summary>Dust density of the disc at the star for a star of one solar mass, solar masses
        /// per cubic AU; it grows with the square root of the star's mass. From 0.0001 to 0.02
        /// solar masses per AU^3; the model's value 0.002.</summary>
        public double DustDensity { get; set; } = 0.002;

        /// <summary>How fast the dust thins outward: the density falls as e^(-dust_falloff *
        /// distance^dust_falloff_power), distance in AU. From 0.5 to 20 per AU^power; the model's
        /// value 5.</summary>
        public double DustFalloff { get; set; } = 5.0;

        /// <summary>The power of the distance in the dust's fall-off (see dust_falloff), a pure
        /// number. From 0.1 to 1; the model's value 0.3333333333333333.</summary>
        public double DustFalloffPower { get; set; } = 0.3333333333333333;

        /// <summary>Gas-to-dust ratio of the disc: how many times denser than its dust the disc is
        /// for a body above its critical mass, which takes gas too; a pure number. From 1 to 500;
        /// the model's value 50.</summary>
        public double GasToDust { get; set; } = 50.0;

        /// <summary>The eccentricity law's exponent k: a nucleus's eccentricity is 1 - u^k for u
        /// uniform in (0, 1); a larger k gives more eccentric orbits. A pure number. From 0.01 to
        /// 0.5; the model's value 0.077.</summary>
        public double EccentricityExponent { get; set; } = 0.077;

        /// <summary>Inner edge of the zone where nuclei are injected, AU for a star of one solar
        /// mass; it scales with the cube root of the star's mass. From 0.01 to 10 AU; the model's
        /// value 0.3.</summary>
        public double InjectionInner { get; set; } = 0.3;

        /// <summary>Outer edge of the zone where nuclei are injected, AU for a star of one solar
        /// mass; it scales with the cube root of the star's mass. From 1 to 200 AU; the model's
        /// value 50.</summary>
        public double InjectionOuter { get; set; } = 50.0;

        /// <summary>Outer edge of the dust disc, AU for a star of one solar mass; it scales with
        /// the cube root of the star's mass. From 10 to 1000 AU; the model's value 200.</summary>
        public double DiscOuter { get; set; } = 200.0;

        /// <summary>Critical mass above which a body takes gas, solar masses, for a periapsis of 1
        /// AU around a star of one solar luminosity; it falls with the periapsis times the square
        /// root of the luminosity to the power 3/4. From 1e-07 to 0.001 solar masses; the model's
        /// value 1.2e-05.</summary>
        public double CriticalMass { get; set; } = 1.2e-05;

        /// <summary>Eccentricity of the dust's own orbits, which widens the reach of every body; a
        /// pure number. From 0 to 0.5; the model's value 0.2.</summary>
        public double CloudEccentricity { get; set; } = 0.2;

        /// <summary>Opens the star's mass to 0.1 to 3 solar masses, outside the range the model was
        /// made for; every output made with it says so.</summary>
        public bool AllowStarMassOutsideModel { get; set; }

        /// <summary>Every parameter as the library describes it, in its order.</summary>
        public static readonly ParameterInfo[] All =
        {
            new ParameterInfo("star_mass_min", "solar masses", 0.6, 1.3, 0.6,
                p => p.StarMassMin, (p, v) => p.StarMassMin = v),
            new ParameterInfo("star_mass_max", "solar masses", 0.6, 1.3, 1.3,
                p => p.StarMassMax, (p, v) => p.StarMassMax = v),
            new ParameterInfo("dust_density", "solar masses per AU^3", 0.0001, 0.02, 0.002,
                p => p.DustDensity, (p, v) => p.DustDensity = v),
            new ParameterInfo("dust_falloff", "per AU^power", 0.5, 20.0, 5.0,
                p => p.DustFalloff, (p, v) => p.DustFalloff = v),
            new ParameterInfo("dust_falloff_power", "", 0.1, 1.0, 0.3333333333333333,
                p => p.DustFalloffPower, (p, v) => p.DustFalloffPower = v),
            new ParameterInfo("gas_to_dust", "", 1.0, 500.0, 50.0,
                p => p.GasToDust, (p, v) => p.GasToDust = v),
            new ParameterInfo("eccentricity_exponent", "", 0.01, 0.5, 0.077,
                p => p.EccentricityExponent, (p, v) => p.EccentricityExponent = v),
            new ParameterInfo("injection_inner", "AU", 0.01, 10.0, 0.3,
                p => p.InjectionInner, (p, v) => p.InjectionInner = v),
            new ParameterInfo("injection_outer", "AU", 1.0, 200.0, 50.0,
                p => p.InjectionOuter, (p, v) => p.InjectionOuter = v),
            new ParameterInfo("disc_outer", "AU", 10.0, 1000.0, 200.0,
                p => p.DiscOuter, (p, v) => p.DiscOuter = v),
            new ParameterInfo("critical_mass", "solar masses", 1e-07, 0.001, 1.2e-05,
                p => p.CriticalMass, (p, v) => p.CriticalMass = v),
            new ParameterInfo("cloud_eccentricity", "", 0.0, 0.5, 0.2,
                p => p.CloudEccentricity, (p, v) => p.CloudEccentricity = v),
        };

        internal Native.Parameters ToNative()
        {
            return new Native.Parameters
            {
                star_mass_min = StarMassMin,
                star_mass_max = StarMassMax,
                dust_density = DustDensity,
                dust_falloff = DustFalloff,
                dust_falloff_power = DustFalloffPower,
                gas_to_dust = GasToDust,
                eccentricity_exponent = EccentricityExponent,
                injection_inner = InjectionInner,
                injection_outer = InjectionOuter,
                disc_outer = DiscOuter,
                critical_mass = CriticalMass,
                cloud_eccentricity = CloudEccentricity,
                allow_star_mass_outside_model = AllowStarMassOutsideModel ? 1 : 0,
            };
        }

        internal static Parameters FromNative(Native.Parameters n)
        {
            return new Parameters
            {
                StarMassMin = n.star_mass_min,
                StarMassMax = n.star_mass_max,
                DustDensity = n.dust_density,
                DustFalloff = n.dust_falloff,
                DustFalloffPower = n.dust_falloff_power,
                GasToDust = n.gas_to_dust,
                EccentricityExponent = n.eccentricity_exponent,
                InjectionInner = n.injection_inner,
                InjectionOuter = n.injection_outer,
                DiscOuter = n.disc_outer,
                CriticalMass = n.critical_mass,
                CloudEccentricity = n.cloud_eccentricity,
                AllowStarMassOutsideModel = n.allow_star_mass_outside_model != 0,
            };
        }
    }

    internal static partial class Native
    {
        /// <summary>orrery_parameters, field for field.</summary>
        [StructLayout(LayoutKind.Sequential)]
        internal struct Parameters
        {
            public double star_mass_min;
            public double star_mass_max;
            public double dust_density;
            public double dust_falloff;
            public double dust_falloff_power;
            public double gas_to_dust;
            public double eccentricity_exponent;
            public double injection_inner;
            public double injection_outer;
            public double disc_outer;
            public double critical_mass;
            public double cloud_eccentricity;
            public int allow_star_mass_outside_model;
        }
    }
}
