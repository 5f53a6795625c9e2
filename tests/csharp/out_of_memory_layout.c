/* The stand-in's answer to the layout handshake the C# binding makes when it
 * is loaded: the real library's record layout, so that what the test reaches
 * is the out-of-memory path and not a refused layout. Apart from
 * out_of_memory_library.c, whose calls give pointers of their own types. */
#include <orrery/orrery_c.h>

int orrery_record_layout(size_t* star_size, size_t* planet_size) {
    if (star_size) *star_size = sizeof(orrery_star);
    if (planet_size) *planet_size = sizeof(orrery_planet);
    return ORRERY_RECORD_VERSION;
}
