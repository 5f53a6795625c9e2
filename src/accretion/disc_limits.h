// Where the disc ends and where nuclei are injected, in AU, for a star of
// `star_mass` solar masses: what the accretion stage shows of its disc to
// the rest of the library (the story draws these limits).
#pragma once

namespace orrery {

// The outer edge of the dust disc; it starts at the star. `edge` is the
// edge for a star of one solar mass (the parameter disc_outer).
double outer_dust_limit(double star_mass, double edge = 200.0);
// The zone where nuclei are injected; accretion runs until no dust band
// touches it. `edge`: the edge for a star of one solar mass (the parameters
// injection_inner and injection_outer).
double injection_inner_limit(double star_mass, double edge = 0.3);
double injection_outer_limit(double star_mass, double edge = 50.0);

}  // namespace orrery
