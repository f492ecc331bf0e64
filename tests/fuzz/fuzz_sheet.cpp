// libFuzzer harness over the import readers (workbooks of both kinds, CSV texts). Built only
// with clang and -DKERTO_FUZZ=ON; run by hand, briefly, from the source folder:
//
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
//     -DCMAKE_CXX_COMPILER=clang++ -DKERTO_SANITIZE=ON -DKERTO_FUZZ=ON
//   cmake --build build/fuzz --target fuzz_sheet
//   mkdir -p /tmp/kerto-fuzz && build/fuzz/bin/fuzz_sheet -max_total_time=300 -rss_limit_mb=4096 \
//     -timeout=30 -artifact_prefix=tests/fuzz/crashes/ /tmp/kerto-fuzz tests/fuzz/corpus
//
// New corpus entries land in /tmp/kerto-fuzz; merge the useful ones into tests/fuzz/corpus with
// -merge=1. An input that crashed is written to tests/fuzz/crashes/: mend the reader, and keep
// the input there, where fuzz_replay_tests replays it on every build.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/read_untrusted.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kerto::fuzz::readUntrusted(data, size);
    return 0;
}
