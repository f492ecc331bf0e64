// Mail hand-over: the attachment's name and folder, and xdg-email run from an argument list.
// A fake xdg-email on PATH records its arguments and answers with the exit code it is told.
#include "print/mail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "rtl/named_values.h"
#include "tests/support/db_fixture.h"
#include "tests/support/scripted_user_io.h"

namespace kerto {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
}

// PATH set to one folder for the test, with or without a fake xdg-email in it.
class FakeMailProgram {
  public:
    // The script prints each argument on its own line into a file named arguments beside it and
    // exits with exitCode, so both the argument list and the exit handling of sendPages can be
    // checked.
    explicit FakeMailProgram(bool present, int exitCode = 0) {
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        if (present) {
            const std::string script = bin_.path() + "xdg-email";
            std::ofstream(script) << "#!/bin/sh\n"
                                  << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                  << bin_.path() << "arguments'\n"
                                  << "exit " << exitCode << "\n";
            // Without the execute bit the script would be found on PATH but could not be run.
            chmod(script.c_str(), 0755);
        }
        // /bin for the shell of the script itself.
        setenv("PATH", (bin_.path() + ":/bin:/usr/bin").c_str(), 1);
        // When absent, PATH holds only the empty temp folder, so no xdg-email can be found
        // anywhere, not even in /usr/bin.
        if (!present) setenv("PATH", bin_.path().c_str(), 1);
    }
    // Restores the PATH seen at construction; a PATH that was unset comes back as an empty one.
    ~FakeMailProgram() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string arguments() const { return readFile(bin_.path() + "arguments"); }

  private:
    test::TempDir bin_;
    std::string oldPath_;
};

// As the cases show, accents fold to plain letters, a space becomes one underscore, and shell and
// path characters are dropped along with leading and trailing separators: "Raktár; rm -rf /" gives
// "Raktar_rm_-rf.pdf", and an empty title falls back to "nyomtatas.pdf".
TEST(MailFileName, KeepsOnlyPlainCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"Készletérték - 2024.12.31", "Keszletertek_-_2024.12.31.pdf"},
        {"Raktár; rm -rf /", "Raktar_rm_-rf.pdf"},
        {"../../etc/passwd", "etc_passwd.pdf"},
        {"$(reboot)`x`", "reboot_x.pdf"},
        {"", "nyomtatas.pdf"},
        {"őŐűŰ", "oOuU.pdf"},
    };
    for (const auto& [title, name] : cases) EXPECT_EQ(mailFileName(title), name) << title;
}

TEST(MailDirectory, LiesInTheWorkingDirectory) {
    EXPECT_EQ(mailDirectory("/tmp/kerto-user/"), "/tmp/kerto-user/kerto-mail/");
    EXPECT_EQ(mailDirectory("/tmp/x"), "/tmp/x/kerto-mail/");
    // With an empty working directory the result still ends in "/kerto-mail/", whose 12 characters
    // are the last 12 of the string.
    EXPECT_EQ(mailDirectory("").rfind("/kerto-mail/"), mailDirectory("").size() - 12);
}

TEST(MailFiles, OnlyThoseOlderThanAWeekAreRemoved) {
    test::TempDir folder;
    // now is taken before the files get their times, so ages are measured from that moment: six
    // days is kept and eight days is removed.
    const std::time_t now = std::time(nullptr);
    const auto age = [&](const std::string& name, int hours) {
        const std::string path = folder.path() + name;
        std::ofstream(path) << name;
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hours));
    };
    age("fresh.pdf", 1);
    age("six-days.pdf", 6 * 24);
    age("eight-days.pdf", 8 * 24);
    removeOldMailFiles(folder.path(), now);
    EXPECT_TRUE(fs::exists(folder.path() + "fresh.pdf"));
    EXPECT_TRUE(fs::exists(folder.path() + "six-days.pdf"));
    EXPECT_FALSE(fs::exists(folder.path() + "eight-days.pdf"));
}

TEST(SendPages, HandsTheFileToXdgEmailAsOneArgument) {
    test::ScriptedUserIo user;
    FakeMailProgram program(true);
    // The name holds a semicolon and spaces, yet it must arrive as exactly one argument after
    // "--attach", which shows that no shell split it.
    const std::string file = "/tmp/kerto-mail/Lista; echo x.pdf";
    EXPECT_EQ(sendPages({file}), 1);
    EXPECT_EQ(program.arguments(), "--attach\n" + file + "\n");
    EXPECT_TRUE(user.messages.empty());
}

TEST(SendPages, FailuresSayWhy) {
    // A missing program, exit code 3, and the other failing codes each have their own text; codes
    // 1 and 4 share one.
    struct Case {
        bool present;
        int exitCode;
        const char* text;
    } cases[] = {
        {false, 0, "MAPI könyvtár nem elérhető"},
        {true, 3, "MAPI funkciók betöltése sikertelen!"},
        {true, 1, "A levelező programba a bejelentkezés sikertelen."},
        {true, 4, "A levelező programba a bejelentkezés sikertelen."},
    };
    for (const Case& c : cases) {
        test::ScriptedUserIo user;
        FakeMailProgram program(c.present, c.exitCode);
        // Every failing case returns 0 and shows exactly one message titled "Mapi".
        EXPECT_EQ(sendPages({"/tmp/a.pdf"}), 0);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].title, "Mapi");
        EXPECT_EQ(user.messages[0].text, c.text);
    }
}

}  // namespace
}  // namespace kerto
