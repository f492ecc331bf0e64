// One input of the import readers, as an attacker hands it over: the bytes as a workbook of
// either kind (whatever its first bytes say) and as a CSV text, each mapped to import rows.
// The fuzzer and the replay of its kept inputs run the same entry point.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kerto::fuzz {

void readUntrusted(const std::uint8_t* data, std::size_t size);

}  // namespace kerto::fuzz
