// generated from include/orrery/record_fields.h by orrery_record_faces; do not edit.
// The record of a system as C# sees it: the structs PlanetarySystem hands out, the
// same values as [Serializable] classes with public fields for Unity's inspector and
// JsonUtility, and the native records field for field as orrery_c.h lays them out.
using System;
using System.Runtime.InteropServices;

namespace Orrery
{
    /// <summary>The central star, in the record's units.</summary>
    public partial struct Star
    {
        /// <summary>Mass, solar masses (332,775.64 Earth masses each). Unit: solar masses.</summary>
        public readonly double MassRatio;
        /// <summary>Luminosity relative to the sun (the sun is 1), solar luminosities. Unit: solar
        /// luminosities.</summary>
        public readonly double LuminosityRatio;
        /// <summary>Main-sequence lifetime, years. Unit: years.</summary>
        public readonly double MainSequenceLife;
        /// <summary>Current age of the star and its planets, years. Unit: years.</summary>
        public readonly double Age;
        /// <summary>Radius of the ecosphere, AU: where the star warms a planet as the sun warms the Earth
        /// (the square root of the luminosity ratio). Unit: AU.</summary>
        public readonly double EcosphereRadius;
        /// <summary>Distance inside which a rocky planet of orbital zone 1 gets the runaway_greenhouse flag,
        /// AU (0.93 times the ecosphere radius). Unit: AU.</summary>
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

        /// <summary>The same values as a StarRecord, a class Unity can serialize.</summary>
        public StarRecord ToRecord() => new StarRecord(this);
    }

    /// <summary>One planet: every field of the model's planet record and the values derived
    /// from them, in the record's units. A gas giant has no surface: its surface values are
    /// null, where the record holds the not-applicable marker.</summary>
    public partial struct Planet
    {
        /// <summary>Semi-major axis of the orbit, AU. Unit: AU.</summary>
        public readonly double Distance;
        /// <summary>Eccentricity of the orbit, dimensionless, 0 (a circle) to 1. Unit: none
        /// (dimensionless).</summary>
        public readonly double Eccentricity;
        /// <summary>Mass, solar masses (times 332,775.64 for Earth masses, as the report gives it). Unit:
        /// solar masses.</summary>
        public readonly double Mass;
        /// <summary>1 for a gas giant, 0 for a rocky planet (a flag, no unit). Unit: none (a flag).</summary>
        public readonly bool IsGasGiant;
        /// <summary>Orbital zone, 1 (inner) to 3 (outer), by distance scaled to the star's luminosity; no
        /// unit. Unit: none (dimensionless).</summary>
        public readonly int OrbitZone;
        /// <summary>Equatorial radius, km. Unit: km.</summary>
        public readonly double Radius;
        /// <summary>Mean density, g/cm3. Unit: g/cm3.</summary>
        public readonly double Density;
        /// <summary>Length of the year (the orbital period), days; the report gives it in years of 365.25
        /// days. Unit: days.</summary>
        public readonly double YearDays;
        /// <summary>Length of the day, hours. Unit: hours.</summary>
        public readonly double DayHours;
        /// <summary>1 when the spin is locked in resonance with the orbit, else 0 (a flag, no unit). Unit:
        /// none (a flag).</summary>
        public readonly bool InResonance;
        /// <summary>Axial tilt, whole degrees. Unit: degrees.</summary>
        public readonly int AxialTilt;
        /// <summary>Escape velocity at the surface, cm/s. Unit: cm/s.</summary>
        public readonly double EscapeVelocity;
        /// <summary>Gravitational acceleration at the surface, cm/s2. Unit: cm/s2.</summary>
        public readonly double SurfaceAccel;
        /// <summary>Surface gravity, Earth gravities. Unit: Earth gravities. Null for a gas giant, which has
        /// no surface.</summary>
        public readonly double? SurfaceGravity;
        /// <summary>Root-mean-square speed of a molecule of weight 28 (nitrogen) in the exosphere, cm/s.
        /// Unit: cm/s.</summary>
        public readonly double RmsVelocity;
        /// <summary>Smallest molecular weight the planet retains: a relative molecular mass, dimensionless
        /// (28 for nitrogen, 2 for hydrogen). Unit: none (dimensionless).</summary>
        public readonly double MinMolecularWeight;
        /// <summary>Volatile gas inventory relative to the Earth's (dimensionless, Earth = 1). Unit: Earth =
        /// 1. Null for a gas giant, which has no surface.</summary>
        public readonly double? VolatileInventory;
        /// <summary>Surface pressure, millibars (the report's atmospheres are millibars / 1000). Unit:
        /// millibars. Null for a gas giant, which has no surface.</summary>
        public readonly double? SurfacePressure;
        /// <summary>The model's runaway-greenhouse flag (no unit): 1 for a rocky planet of orbital zone 1
        /// inside the star's greenhouse_radius, with or without air, so also on airless planets; 0 for a gas
        /// giant. has_runaway_greenhouse says whether it means something. Unit: none (a flag).</summary>
        public readonly bool RunawayGreenhouse;
        /// <summary>Boiling point of water at the surface pressure, kelvin (the report's degrees C are kelvin
        /// - 273.0). Unit: kelvin. Null for a gas giant, which has no surface.</summary>
        public readonly double? BoilingPoint;
        /// <summary>Albedo: the fraction of starlight reflected, dimensionless (not clamped: a rocky planet's
        /// can be below 0). Unit: none (dimensionless).</summary>
        public readonly double Albedo;
        /// <summary>Surface temperature, kelvin (the report's degrees C are kelvin - 273.0). Unit: kelvin.
        /// Null for a gas giant, which has no surface.</summary>
        public readonly double? SurfaceTemp;
        /// <summary>Fraction of the surface covered by water, dimensionless, 0 to 1. Unit: fraction of the
        /// surface. Null for a gas giant, which has no surface.</summary>
        public readonly double? Hydrosphere;
        /// <summary>Fraction of the surface covered by cloud, dimensionless, 0 to 1. Unit: fraction of the
        /// surface. Null for a gas giant, which has no surface.</summary>
        public readonly double? CloudCover;
        /// <summary>Fraction of the surface covered by ice, dimensionless, 0 to 1. Unit: fraction of the
        /// surface. Null for a gas giant, which has no surface.</summary>
        public readonly double? IceCover;
        /// <summary>"rocky" or "gas giant", as is_gas_giant says (a word, no unit). Unit: none (a
        /// word).</summary>
        public readonly string Kind;
        /// <summary>Whether the runaway greenhouse means something, as the report marks it: a rocky planet
        /// with an atmosphere (surface_pressure above 1e-5 millibars) whose runaway_greenhouse flag is set (a
        /// flag, no unit). Unit: none (a flag).</summary>
        public readonly bool HasRunawayGreenhouse;
        /// <summary>Earth Similarity Index, dimensionless, from 0 (nothing alike) to 1 (the Earth itself), of
        /// radius, density, escape velocity and surface temperature; no value for a gas giant, which has no
        /// surface. Unit: none (dimensionless).</summary>
        public readonly double? Esi;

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
            SurfaceGravity = surface ? p.surface_gravity : (double?)null;
            RmsVelocity = p.rms_velocity;
            MinMolecularWeight = p.min_molecular_weight;
            VolatileInventory = surface ? p.volatile_inventory : (double?)null;
            SurfacePressure = surface ? p.surface_pressure : (double?)null;
            RunawayGreenhouse = p.runaway_greenhouse != 0;
            BoilingPoint = surface ? p.boiling_point : (double?)null;
            Albedo = p.albedo;
            SurfaceTemp = surface ? p.surface_temp : (double?)null;
            Hydrosphere = surface ? p.hydrosphere : (double?)null;
            CloudCover = surface ? p.cloud_cover : (double?)null;
            IceCover = surface ? p.ice_cover : (double?)null;
            Kind = Marshal.PtrToStringAnsi(Native.orrery_planet_kind(ref p));
            HasRunawayGreenhouse = Native.orrery_planet_has_runaway_greenhouse(ref p) != 0;
            Esi = Native.ValueOrNull(Native.orrery_planet_esi(ref p));
        }

        /// <summary>The same values as a PlanetRecord, a class Unity can serialize.</summary>
        public PlanetRecord ToRecord() => new PlanetRecord(this);
    }

    /// <summary>The central star as a plain class with public fields, which Unity's inspector
    /// shows and JsonUtility writes and reads. A value the model could not compute is NaN.</summary>
    [Serializable]
    public class StarRecord
    {
        /// <summary>Mass, solar masses (332,775.64 Earth masses each). Unit: solar masses.</summary>
        public double MassRatio;
        /// <summary>Luminosity relative to the sun (the sun is 1), solar luminosities. Unit: solar
        /// luminosities.</summary>
        public double LuminosityRatio;
        /// <summary>Main-sequence lifetime, years. Unit: years.</summary>
        public double MainSequenceLife;
        /// <summary>Current age of the star and its planets, years. Unit: years.</summary>
        public double Age;
        /// <summary>Radius of the ecosphere, AU: where the star warms a planet as the sun warms the Earth
        /// (the square root of the luminosity ratio). Unit: AU.</summary>
        public double EcosphereRadius;
        /// <summary>Distance inside which a rocky planet of orbital zone 1 gets the runaway_greenhouse flag,
        /// AU (0.93 times the ecosphere radius). Unit: AU.</summary>
        public double GreenhouseRadius;

        /// <summary>Every value 0.</summary>
        public StarRecord() { }

        /// <summary>The values of a star.</summary>
        public StarRecord(Star s)
        {
            MassRatio = s.MassRatio;
            LuminosityRatio = s.LuminosityRatio;
            MainSequenceLife = s.MainSequenceLife;
            Age = s.Age;
            EcosphereRadius = s.EcosphereRadius;
            GreenhouseRadius = s.GreenhouseRadius;
        }
    }

    /// <summary>One planet as a plain class with public fields, which Unity's inspector shows
    /// and JsonUtility writes and reads. No nullable values: where a value does not apply (a
    /// gas giant's surface) or could not be computed, the field holds NaN; test it with
    /// double.IsNaN. The derived values are properties, computed from the fields.</summary>
    [Serializable]
    public class PlanetRecord
    {
        /// <summary>Semi-major axis of the orbit, AU. Unit: AU.</summary>
        public double Distance;
        /// <summary>Eccentricity of the orbit, dimensionless, 0 (a circle) to 1. Unit: none
        /// (dimensionless).</summary>
        public double Eccentricity;
        /// <summary>Mass, solar masses (times 332,775.64 for Earth masses, as the report gives it). Unit:
        /// solar masses.</summary>
        public double Mass;
        /// <summary>1 for a gas giant, 0 for a rocky planet (a flag, no unit). Unit: none (a flag).</summary>
        public bool IsGasGiant;
        /// <summary>Orbital zone, 1 (inner) to 3 (outer), by distance scaled to the star's luminosity; no
        /// unit. Unit: none (dimensionless).</summary>
        public int OrbitZone;
        /// <summary>Equatorial radius, km. Unit: km.</summary>
        public double Radius;
        /// <summary>Mean density, g/cm3. Unit: g/cm3.</summary>
        public double Density;
        /// <summary>Length of the year (the orbital period), days; the report gives it in years of 365.25
        /// days. Unit: days.</summary>
        public double YearDays;
        /// <summary>Length of the day, hours. Unit: hours.</summary>
        public double DayHours;
        /// <summary>1 when the spin is locked in resonance with the orbit, else 0 (a flag, no unit). Unit:
        /// none (a flag).</summary>
        public bool InResonance;
        /// <summary>Axial tilt, whole degrees. Unit: degrees.</summary>
        public int AxialTilt;
        /// <summary>Escape velocity at the surface, cm/s. Unit: cm/s.</summary>
        public double EscapeVelocity;
        /// <summary>Gravitational acceleration at the surface, cm/s2. Unit: cm/s2.</summary>
        public double SurfaceAccel;
        /// <summary>Surface gravity, Earth gravities. Unit: Earth gravities. NaN for a gas giant, which has
        /// no surface.</summary>
        public double SurfaceGravity;
        /// <summary>Root-mean-square speed of a molecule of weight 28 (nitrogen) in the exosphere, cm/s.
        /// Unit: cm/s.</summary>
        public double RmsVelocity;
        /// <summary>Smallest molecular weight the planet retains: a relative molecular mass, dimensionless
        /// (28 for nitrogen, 2 for hydrogen). Unit: none (dimensionless).</summary>
        public double MinMolecularWeight;
        /// <summary>Volatile gas inventory relative to the Earth's (dimensionless, Earth = 1). Unit: Earth =
        /// 1. NaN for a gas giant, which has no surface.</summary>
        public double VolatileInventory;
        /// <summary>Surface pressure, millibars (the report's atmospheres are millibars / 1000). Unit:
        /// millibars. NaN for a gas giant, which has no surface.</summary>
        public double SurfacePressure;
        /// <summary>The model's runaway-greenhouse flag (no unit): 1 for a rocky planet of orbital zone 1
        /// inside the star's greenhouse_radius, with or without air, so also on airless planets; 0 for a gas
        /// giant. has_runaway_greenhouse says whether it means something. Unit: none (a flag).</summary>
        public bool RunawayGreenhouse;
        /// <summary>Boiling point of water at the surface pressure, kelvin (the report's degrees C are kelvin
        /// - 273.0). Unit: kelvin. NaN for a gas giant, which has no surface.</summary>
        public double BoilingPoint;
        /// <summary>Albedo: the fraction of starlight reflected, dimensionless (not clamped: a rocky planet's
        /// can be below 0). Unit: none (dimensionless).</summary>
        public double Albedo;
        /// <summary>Surface temperature, kelvin (the report's degrees C are kelvin - 273.0). Unit: kelvin.
        /// NaN for a gas giant, which has no surface.</summary>
        public double SurfaceTemp;
        /// <summary>Fraction of the surface covered by water, dimensionless, 0 to 1. Unit: fraction of the
        /// surface. NaN for a gas giant, which has no surface.</summary>
        public double Hydrosphere;
        /// <summary>Fraction of the surface covered by cloud, dimensionless, 0 to 1. Unit: fraction of the
        /// surface. NaN for a gas giant, which has no surface.</summary>
        public double CloudCover;
        /// <summary>Fraction of the surface covered by ice, dimensionless, 0 to 1. Unit: fraction of the
        /// surface. NaN for a gas giant, which has no surface.</summary>
        public double IceCover;

        /// <summary>Every value 0 or false.</summary>
        public PlanetRecord() { }

        /// <summary>The values of a planet.</summary>
        public PlanetRecord(Planet p)
        {
            Distance = p.Distance;
            Eccentricity = p.Eccentricity;
            Mass = p.Mass;
            IsGasGiant = p.IsGasGiant;
            OrbitZone = p.OrbitZone;
            Radius = p.Radius;
            Density = p.Density;
            YearDays = p.YearDays;
            DayHours = p.DayHours;
            InResonance = p.InResonance;
            AxialTilt = p.AxialTilt;
            EscapeVelocity = p.EscapeVelocity;
            SurfaceAccel = p.SurfaceAccel;
            SurfaceGravity = p.SurfaceGravity ?? double.NaN;
            RmsVelocity = p.RmsVelocity;
            MinMolecularWeight = p.MinMolecularWeight;
            VolatileInventory = p.VolatileInventory ?? double.NaN;
            SurfacePressure = p.SurfacePressure ?? double.NaN;
            RunawayGreenhouse = p.RunawayGreenhouse;
            BoilingPoint = p.BoilingPoint ?? double.NaN;
            Albedo = p.Albedo;
            SurfaceTemp = p.SurfaceTemp ?? double.NaN;
            Hydrosphere = p.Hydrosphere ?? double.NaN;
            CloudCover = p.CloudCover ?? double.NaN;
            IceCover = p.IceCover ?? double.NaN;
        }

        /// <summary>"rocky" or "gas giant", as is_gas_giant says (a word, no unit). Unit: none (a
        /// word).</summary>
        public string Kind
        {
            get
            {
                Native.Planet n = ToNative();
                return Marshal.PtrToStringAnsi(Native.orrery_planet_kind(ref n));
            }
        }

        /// <summary>Whether the runaway greenhouse means something, as the report marks it: a rocky planet
        /// with an atmosphere (surface_pressure above 1e-5 millibars) whose runaway_greenhouse flag is set (a
        /// flag, no unit). Unit: none (a flag).</summary>
        public bool HasRunawayGreenhouse
        {
            get
            {
                Native.Planet n = ToNative();
                return Native.orrery_planet_has_runaway_greenhouse(ref n) != 0;
            }
        }

        /// <summary>Earth Similarity Index, dimensionless, from 0 (nothing alike) to 1 (the Earth itself), of
        /// radius, density, escape velocity and surface temperature; no value for a gas giant, which has no
        /// surface. Unit: none (dimensionless).</summary>
        public double Esi
        {
            get
            {
                Native.Planet n = ToNative();
                return Native.orrery_planet_esi(ref n);
            }
        }

        // The native record of these values, a gas giant's surface holding the marker.
        internal Native.Planet ToNative()
        {
            var n = new Native.Planet();
            n.distance = Distance;
            n.eccentricity = Eccentricity;
            n.mass = Mass;
            n.is_gas_giant = IsGasGiant ? 1 : 0;
            n.orbit_zone = OrbitZone;
            n.radius = Radius;
            n.density = Density;
            n.year_days = YearDays;
            n.day_hours = DayHours;
            n.in_resonance = InResonance ? 1 : 0;
            n.axial_tilt = AxialTilt;
            n.escape_velocity = EscapeVelocity;
            n.surface_accel = SurfaceAccel;
            n.surface_gravity = IsGasGiant ? Library.NotApplicableMarker : SurfaceGravity;
            n.rms_velocity = RmsVelocity;
            n.min_molecular_weight = MinMolecularWeight;
            n.volatile_inventory = IsGasGiant ? Library.NotApplicableMarker : VolatileInventory;
            n.surface_pressure = IsGasGiant ? Library.NotApplicableMarker : SurfacePressure;
            n.runaway_greenhouse = RunawayGreenhouse ? 1 : 0;
            n.boiling_point = IsGasGiant ? Library.NotApplicableMarker : BoilingPoint;
            n.albedo = Albedo;
            n.surface_temp = IsGasGiant ? Library.NotApplicableMarker : SurfaceTemp;
            n.hydrosphere = IsGasGiant ? Library.NotApplicableMarker : Hydrosphere;
            n.cloud_cover = IsGasGiant ? Library.NotApplicableMarker : CloudCover;
            n.ice_cover = IsGasGiant ? Library.NotApplicableMarker : IceCover;
            return n;
        }
    }

    internal static partial class Native
    {
        // The layout this file was made for: orrery_record_layout must report it.
        internal const int RecordVersion = 1;

        // Field for field orrery_star, in its order and with its C types.
        [StructLayout(LayoutKind.Sequential)]
        internal struct Star
        {
            internal double mass_ratio;
            internal double luminosity_ratio;
            internal double main_sequence_life;
            internal double age;
            internal double ecosphere_radius;
            internal double greenhouse_radius;
        }

        // Field for field orrery_planet, in its order and with its C types.
        [StructLayout(LayoutKind.Sequential)]
        internal struct Planet
        {
            internal double distance;
            internal double eccentricity;
            internal double mass;
            internal int is_gas_giant;
            internal int orbit_zone;
            internal double radius;
            internal double density;
            internal double year_days;
            internal double day_hours;
            internal int in_resonance;
            internal int axial_tilt;
            internal double escape_velocity;
            internal double surface_accel;
            internal double surface_gravity;
            internal double rms_velocity;
            internal double min_molecular_weight;
            internal double volatile_inventory;
            internal double surface_pressure;
            internal int runaway_greenhouse;
            internal double boiling_point;
            internal double albedo;
            internal double surface_temp;
            internal double hydrosphere;
            internal double cloud_cover;
            internal double ice_cover;
        }

        [DllImport(Lib)] internal static extern IntPtr orrery_planet_kind(ref Planet p);
        [DllImport(Lib)] internal static extern int orrery_planet_has_runaway_greenhouse(ref Planet p);
        [DllImport(Lib)] internal static extern double orrery_planet_esi(ref Planet p);

        // NaN, the C interface's "no value", as null.
        internal static double? ValueOrNull(double value) => double.IsNaN(value) ? (double?)null : value;
    }
}
