// kertoctl as a user runs it: bad arguments are refused with a message that names what is
// wrong and a failure status, and only init ever creates a database file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/db_fixture.h"

namespace kerto::test {
namespace {

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs kertoctl with the arguments (already quoted for the shell) and its data directory in
// the temporary directory.
Outcome kertoctl(const TempDir& dir, const std::string& arguments) {
    std::string command = "XDG_DATA_HOME='" + dir.path() + "xdg' ASAN_OPTIONS=detect_leaks=0 '" +
                          KERTOCTL + "' " + arguments + " 2>&1 </dev/null";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out.output += buffer;
    int raw = pclose(pipe);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

TEST(Kertoctl, BadArgumentsNameWhatIsWrongAndCreateNothing) {
    TempDir dir;
    const std::string d = dir.path();
    std::ofstream(d + "empty.txt").close();
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    } cases[] = {
        {"info '" + d + "nincs/a.db'", 1, d + "nincs/a.db"},
        {"check '" + d + "b.db'", 1, d + "b.db"},
        {"sql '" + d + "b.db' 'select 1'", 1, d + "b.db"},
        {"sql '" + d + "b.db'", 2, "Hiányzik az SQL utasítás"},
        {"sql", 2, "Hiányzik az SQL utasítás"},
        {"init '" + d + "c.db' --password-file '" + d + "nincs.txt'", 1, d + "nincs.txt"},
        {"init '" + d + "c.db' --password-file '" + d + "empty.txt'", 1, d + "empty.txt"},
        {"init '" + d + "c.db' --password-file", 2, "jelszófájl"},
        {"init '" + d + "c.db' --jelszo x", 2, "--jelszo"},
        {"info a.db b.db", 2, "legfeljebb egy"},
        {"export", 2, "export"},
    };
    for (const Case& c : cases) {
        Outcome out = kertoctl(dir, c.arguments);
        EXPECT_EQ(out.status, c.status) << c.arguments << "\n" << out.output;
        EXPECT_NE(out.output.find(c.says), std::string::npos) << c.arguments << "\n" << out.output;
    }
    for (const char* file : {"nincs", "b.db", "c.db", "xdg/kerto/Kerto.db"})
        EXPECT_FALSE(std::filesystem::exists(d + file)) << file;
}

TEST(Kertoctl, InitThenStatementsThroughTheProgramsConnection) {
    TempDir dir;
    const std::string db = "'" + dir.path() + "k.db'";
    std::ofstream(dir.path() + "pw.txt") << "titkos-jelszo\n";
    Outcome init = kertoctl(dir, "init " + db + " --password-file '" + dir.path() + "pw.txt'");
    ASSERT_EQ(init.status, 0) << init.output;
    EXPECT_NE(init.output.find("ADMIN"), std::string::npos);

    Outcome rows = kertoctl(
        dir, "sql " + db + " \"select SYS03_01, SYS03_03 from sys03 where SYS03_01 = 'ADMIN'\"");
    EXPECT_EQ(rows.status, 0) << rows.output;
    EXPECT_EQ(rows.output, "SYS03_01\tSYS03_03\nADMIN\tRendszergazda\n");

    Outcome changed = kertoctl(dir, "sql " + db + " \"update sys10 set HUMOR = HUMOR\"");
    EXPECT_EQ(changed.status, 0) << changed.output;
    EXPECT_NE(changed.output.find("Érintett sorok: 35"), std::string::npos) << changed.output;

    Outcome bad = kertoctl(dir, "sql " + db + " \"select nincs from sys10\"");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("ODBC error"), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace kerto::test
