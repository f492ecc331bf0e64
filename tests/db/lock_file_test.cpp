#include "db/lock_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "platform/computer_name.h"
#include "tests/support/db_fixture.h"

namespace kerto {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kBlankFile(2048, ' ');
const std::string kBlankRegion(32, ' ');

// What a region holds while this computer has it.
std::string heldRegion() {
    std::string region = computerName();
    region += '\0';
    region.resize(32, ' ');
    return region;
}

// Tries region n from a separate process with its own LockFile; its result, or -1 when the
// child did not end normally.
int lockInChild(const std::string& path, int n) {
    const pid_t pid = fork();
    if (pid == 0) {
        int result = 0;
        {
            LockFile other(path);
            result = other.lockRegion(n);
        }
        _exit(result == 1 ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class LockFileTest : public testing::Test {
  protected:
    test::TempDir dir;
    std::string path = dir.path() + "Kerto.lck";
};

TEST_F(LockFileTest, NewFileIsTwoKilobytesOfBlanks) {
    LockFile locks(path);
    EXPECT_TRUE(locks.usable());
    EXPECT_EQ(readFile(path), kBlankFile);
}

TEST_F(LockFileTest, ExistingFileIsRewrittenOnlyWhenShort) {
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {std::string(3000, 'x'), std::string(3000, 'x')},
        {std::string(2048, 'x'), std::string(2048, 'x')},
        {std::string(2047, 'x'), kBlankFile},
        {std::string(100, 'x'), kBlankFile},
        {"", kBlankFile},
    };
    for (const auto& c : cases) {
        writeFile(path, c.before);
        { LockFile locks(path); }
        EXPECT_EQ(readFile(path), c.after) << c.before.size() << " bytes before";
    }
}

TEST_F(LockFileTest, HeldRegionShowsTheComputerName) {
    LockFile locks(path);
    ASSERT_EQ(locks.lockRegion(12), 1);
    EXPECT_EQ(readFile(path), std::string(384, ' ') + heldRegion() + std::string(2048 - 416, ' '));

    ASSERT_EQ(locks.unlockRegion(12), 1);
    EXPECT_EQ(readFile(path), kBlankFile);
}

TEST_F(LockFileTest, SecondOpenerIsRefusedUntilRelease) {
    LockFile first(path);
    LockFile second(path);
    ASSERT_EQ(first.lockRegion(22), 1);

    EXPECT_EQ(second.lockRegion(22), 0);
    EXPECT_EQ(lockInChild(path, 22), 0);
    // Only the 32 bytes of the region are taken.
    EXPECT_EQ(second.lockRegion(21), 1);
    EXPECT_EQ(second.lockRegion(23), 1);

    ASSERT_EQ(first.unlockRegion(22), 1);
    EXPECT_EQ(lockInChild(path, 22), 1);
    EXPECT_EQ(second.lockRegion(22), 1);
    EXPECT_EQ(first.lockRegion(22), 0);
}

TEST_F(LockFileTest, ClosingReleasesEverything) {
    {
        LockFile gone(path);
        ASSERT_EQ(gone.lockRegion(1), 1);
        ASSERT_EQ(gone.lockRegion(36), 1);
    }
    LockFile next(path);
    EXPECT_EQ(next.lockRegion(1), 1);
    EXPECT_EQ(next.lockRegion(36), 1);

    // A process that ends without unlocking loses its locks; its name stays behind.
    LockFile other(path);
    EXPECT_EQ(lockInChild(path, 40), 1);
    EXPECT_EQ(readFile(path).substr(40 * 32, 32), heldRegion());
    EXPECT_EQ(other.lockRegion(40), 1);
}

TEST_F(LockFileTest, HeldRegionCannotBeTakenTwice) {
    LockFile locks(path);
    ASSERT_EQ(locks.lockRegion(16), 1);
    EXPECT_EQ(locks.lockRegion(16), 0);
    ASSERT_EQ(locks.unlockRegion(16), 1);
    EXPECT_EQ(locks.unlockRegion(16), 0);
    EXPECT_EQ(locks.lockRegion(16), 1);
}

TEST_F(LockFileTest, UnlockingARegionNotHeldChangesNothing) {
    LockFile owner(path);
    LockFile other(path);
    ASSERT_EQ(owner.lockRegion(22), 1);
    const std::string before = readFile(path);

    EXPECT_EQ(other.unlockRegion(22), 0);
    EXPECT_EQ(other.unlockRegion(25), 0);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(lockInChild(path, 22), 0);
}

TEST_F(LockFileTest, BadRegionNumbersFail) {
    LockFile locks(path);
    for (int n : {-1, 64, 65, 1000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(locks.lockRegion(n), 0) << n;
        EXPECT_EQ(locks.unlockRegion(n), 0) << n;
    }
    EXPECT_EQ(locks.lockRegion(0), 1);
    EXPECT_EQ(locks.lockRegion(63), 1);
    EXPECT_EQ(readFile(path), heldRegion() + std::string(2048 - 64, ' ') + heldRegion());
}

TEST_F(LockFileTest, UnopenableFileFailsEveryLock) {
    writeFile(dir.path() + "plain", "not a directory");
    const std::string cases[] = {dir.path() + "plain/Kerto.lck", dir.path() + "nincs/Kerto.lck",
                                 dir.path()};
    for (const auto& where : cases) {
        LockFile locks(where);
        EXPECT_FALSE(locks.usable()) << where;
        for (int n = 0; n < 64; ++n) {
            EXPECT_EQ(locks.lockRegion(n), 0) << where << " region " << n;
            EXPECT_EQ(locks.unlockRegion(n), 0) << where << " region " << n;
        }
    }
}

}  // namespace
}  // namespace kerto
