/* A stand-in for liborrery with the C interface's answers when memory runs
 * out, for the C# binding's test of that path: orrery_system_new gives NULL
 * for seed 0, and a system that then cannot write its report or JSON (0, as
 * orrery_c.h says) for any other seed. Nothing else of the library is here;
 * the binding binds each call when it is first made. */
#include <stddef.h>
#include <stdint.h>

static int a_system;

void* orrery_system_new(uint32_t seed) { return seed == 0 ? NULL : &a_system; }
void orrery_system_free(void* s) { (void)s; }
size_t orrery_system_report(const void* s, char* buf, size_t size) {
    (void)s, (void)buf, (void)size;
    return 0;
}
size_t orrery_system_json(const void* s, char* buf, size_t size) {
    (void)s, (void)buf, (void)size;
    return 0;
}
