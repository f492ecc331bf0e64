/*
 * Runs a query through a Statement and copies each column through one fixed buffer into a string.
 */
#include "db/row_reader.h"

#include "platform/log_sink.h"

namespace kerto {

RowReader::RowReader(Connection& connection) : statement_(connection) {}

bool RowReader::execute(const std::string& text) {
    if (statement_.execute(text)) return true;
    logText(text);
    return false;
}

std::string RowReader::column(int number, bool* null) {
    const long n = statement_.text(number, buffer_, sizeof buffer_);
    if (null) *null = n < 0;
    if (n <= 0) return {};
    const auto size = static_cast<std::size_t>(n);
    // Lengths at or past the buffer size come back cut to 255 bytes.
    return std::string(buffer_, size < sizeof buffer_ ? size : sizeof buffer_ - 1);
}

}  // namespace kerto
