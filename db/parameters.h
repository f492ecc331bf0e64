// System parameters: one row per named parameter in sys07, shared by all workstations, with
// built-in defaults for a new database.
#pragma once

#include <string>
#include <vector>

namespace kerto {

class Connection;

struct ParameterDefault {
    const char* key;
    const char* type;  // "Char", "Color", "Font", "File", "Dir", "Dátum"
    const char* value;
    const char* description;
};

// The built-in parameters in the order missing rows are created.
const std::vector<ParameterDefault>& parameterDefaults();

// The current value of a parameter (trimmed; empty when the key has no row). A non-empty new
// type, value or description is put into the row; a new value is written to sys07 and
// committed, and copied into the live buffer of the same name when one is registered. The
// value read before the change is returned.
std::string parameter(Connection& connection, const std::string& key,
                      const std::string& newType = {}, const std::string& newValue = {},
                      const std::string& newDescription = {});
// The value of a parameter, trimmed; empty when missing.
std::string parameterValue(Connection& connection, const std::string& key);
// Inserts the built-in parameters that have no row and commits; returns how many it inserted,
// or -1 when sys07 cannot be read. Rows the database refused are counted in failures.
int seedParameters(Connection& connection, int* failures = nullptr);

// The login-time load: switches and fonts into live named-value buffers of the same names, the
// company data into the SET settings.
void loadSystemParameters(Connection& connection);

// A path of a parameter with "~" standing for the user's home directory.
std::string expandHome(const std::string& path);

}  // namespace kerto
