// Where the disc ends and where nuclei are injected, in AU, for a star of
// `star_mass` solar masses: what the accretion stage shows of its disc to
// the rest of the library (the story draws these limits).
#pragma once

namespace orrery {

// The outer edge of the dust disc; it starts at the star.
double outer_dust_limit(double star_mass);
// The zone where nuclei are injected; accretion runs until no dust band
// touches it.
double injection_inner_limit(double star_mass);
double injection_outer_limit(double star_mass);

}  // namespace orrery
