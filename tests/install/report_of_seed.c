/* Prints the report of the seed given on the command line, from C. */
#include <orrery/orrery_c.h>

#include <stdio.h>
#include <stdlib.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char **argv) {
    orrery_system *s;
    size_t length;
    char *text;
    char error[200];
    uint32_t seed;
    if (argc != 2) return 2;
#ifdef _WIN32
    /* The report's bytes as they are: no carriage returns added. */
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (orrery_parse_seed(argv[1], &seed, error, sizeof error) != 0) {
        fprintf(stderr, "report_of_seed: %s\n", error);
        return 2;
    }
    s = orrery_system_new(seed);
    if (!s) return 1;
    length = orrery_system_report(s, NULL, 0);
    text = malloc(length + 1);
    if (!text) return 1;
    orrery_system_report(s, text, length + 1);
    fwrite(text, 1, length, stdout);
    free(text);
    orrery_system_free(s);
    return 0;
}
