// Every kept input of the fuzzer, its seeds and the inputs of the faults it found, read again
// through its entry point: no crash, and each within a bounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/read_untrusted.h"

namespace kerto::test {
namespace {

namespace fs = std::filesystem;

TEST(FuzzReplay, KeptInputs) {
    size_t inputs = 0;
    for (const char* folder : {"corpus", "crashes"}) {
        const fs::path path = fs::path(KERTO_FUZZ_DIR) / folder;
        ASSERT_TRUE(fs::is_directory(path)) << path;
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            if (!entry.is_regular_file()) continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            const auto start = std::chrono::steady_clock::now();
            fuzz::readUntrusted(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            // Far below the readers' own limits (20 s for the binary workbook's child).
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            ++inputs;
        }
    }
    EXPECT_GE(inputs, 10u);
}

}  // namespace
}  // namespace kerto::test
