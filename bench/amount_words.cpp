// Amounts in words over a million amounts of every length.
//   amount_words [count]
#include "rtl/amount_words.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"

using kerto::bench::seconds;

int main(int argc, char** argv) {
    // A non-numeric count reads as zero.
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    // The texts as callers pass them: 12 wide, no decimals, some negative.
    std::vector<std::string> texts;
    texts.reserve(4096);
    // A fixed seed makes every run measure the same 4096 texts.
    unsigned long long x = 88172645463325252ull;
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // A value below 10^12 is shifted right by 0 to 35 bits, so the amounts range from twelve
        // digits down to single digits and zero. Every seventh one is made negative and divided by
        // 1000.
        long long value = static_cast<long long>(x % 1000000000000ull) >> (x % 36);
        if (i % 7 == 0) value = -value / 1000;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%12lld", value);
        texts.emplace_back(buffer);
    }
    std::size_t bytes = 0;
    const double start = seconds();
    // Because 4096 is a power of two, n & 4095 cycles the texts; n = 4097 uses text 1.
    for (long n = 0; n < count; ++n) bytes += kerto::amountInWords(texts[n & 4095]).size();
    const double elapsed = seconds() - start;
    std::printf("amountInWords: %ld amounts in %.3f s, %.0f words/s (%zu bytes of words)\n", count,
                elapsed, count / elapsed, bytes);
    std::printf("goal >= 1,000,000 words/s: %s\n", count / elapsed >= 1e6 ? "met" : "MISSED");
    return 0;
}
