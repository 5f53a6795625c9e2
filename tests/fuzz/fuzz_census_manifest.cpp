// A census directory's manifest (seeded with manifests the census writes,
// of every layout): read as the program wrote it or refused with a reason,
// never a crash. A manifest that reads back writes the same bytes. The
// mutator seals each mutated manifest of the current layout with its
// checksum, so that the fuzzer reaches past the checksum into the lines.
#include <cstdio>
#include <cstring>
#include <string>

#include <orrery/signature.h>

#include "orrery-census/checkpoint.h"
#include "fuzz_input.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int /*seed*/) {
    size = LLVMFuzzerMutate(data, size, max_size);
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t sum = text.rfind("checksum ");
    if (sum == std::string::npos) return size;
    text.resize(sum);
    char line[32];
    std::snprintf(line, sizeof line, "checksum %016llx\n",
                  static_cast<unsigned long long>(orrery::fnv1a64(orrery::FNV1A64_OFFSET, text)));
    text += line;
    if (text.size() > max_size) return size;
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery::census;
    const std::string_view text = orrery::fuzz::as_text(data, size);
    std::string why;
    const Manifest m = parse_manifest(text, why);
    if (!why.empty()) return 0;
    if (text.rfind("orrery-census manifest 3\n", 0) == 0) orrery::fuzz::require(manifest_text(m) == text);
    // Read back from what it writes: the same census.
    std::string again_why;
    const Manifest again = parse_manifest(manifest_text(m), again_why);
    orrery::fuzz::require(again_why.empty() && manifest_text(again) == manifest_text(m));
    orrery::fuzz::require(m.layout.chunk_count() <= MAX_CHUNKS);
    return 0;
}
