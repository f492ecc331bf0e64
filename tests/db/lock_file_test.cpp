#include "db/lock_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <iterator>

#include "db/connection.h"
#include "platform/computer_name.h"
#include "platform/user_io.h"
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

// The regions of the database a connection reaches: the file beside an embedded database, the
// server's named locks otherwise, which exclude every session of the same database.
class LockRegionsTest : public test::DbTest {};
KERTO_DB_TEST_SUITE(LockRegionsTest);

TEST_P(LockRegionsTest, EveryWorkstationOfTheDatabaseIsExcluded) {
    test::TempDir folder;
    auto mine = openLockRegions(*db, dir ? dir->path() : folder.path());
    auto other = connectAgain();
    test::TempDir otherFolder;  // another workstation's own folder
    auto theirs = openLockRegions(*other, isMaria() ? otherFolder.path() : dir->path());
    ASSERT_TRUE(mine->usable());
    ASSERT_TRUE(theirs->usable());
    if (isMaria()) {
        EXPECT_NE(mine->path().find(".kerto."), std::string::npos) << mine->path();
    } else {
        EXPECT_EQ(mine->path(), dir->path() + "test.lck");  // named after "test.db"
    }

    EXPECT_EQ(mine->lockRegion(5), 1);
    EXPECT_EQ(mine->lockRegion(5), 0);  // not twice
    EXPECT_EQ(theirs->lockRegion(5), 0);
    EXPECT_FALSE(theirs->holder(5).empty());
    EXPECT_EQ(theirs->lockRegion(6), 1);
    EXPECT_EQ(theirs->unlockRegion(5), 0);  // not theirs to release
    EXPECT_EQ(mine->unlockRegion(5), 1);
    EXPECT_EQ(theirs->holder(5), "");
    EXPECT_EQ(theirs->lockRegion(5), 1);
    EXPECT_EQ(mine->lockRegion(5), 0);
    // A quote in a region's name cannot change the statement: names are built from numbers and
    // the database's name, as literals.
    EXPECT_EQ(mine->lockRegion(64), 0);
    EXPECT_EQ(mine->lockRegion(-1), 0);
}

// Two embedded databases in one folder: each has its own lock file, so a posting into one is
// never refused while the other posts; "Kerto.db" keeps "Kerto.lck".
TEST_P(LockRegionsTest, TwoDatabasesInOneFolderDoNotShareTheirRegions) {
    if (isMaria()) GTEST_SKIP() << "the server's locks are named after its database";
    Connection kerto(dir->path() + "Kerto.db", "", "", 1);
    ASSERT_TRUE(odbcOk(kerto.connect()));
    auto mine = openLockRegions(*db, dir->path());
    auto theirs = openLockRegions(kerto, dir->path());
    EXPECT_EQ(theirs->path(), dir->path() + "Kerto.lck");
    ASSERT_EQ(theirs->lockRegion(12), 1);
    EXPECT_EQ(mine->lockRegion(12), 1);
    auto sameDatabase = openLockRegions(*connectAgain(), dir->path());
    EXPECT_EQ(sameDatabase->lockRegion(12), 0);
}

// A set of regions is had whole or not at all: one region held elsewhere leaves none of the
// set taken, and names the region that stood in the way.
TEST_P(LockRegionsTest, ASetIsTakenWholeOrNotAtAll) {
    test::TempDir folder;
    auto mine = openLockRegions(*db, dir ? dir->path() : folder.path());
    auto other = connectAgain();
    test::TempDir otherFolder;
    auto theirs = openLockRegions(*other, isMaria() ? otherFolder.path() : dir->path());
    ASSERT_EQ(theirs->lockRegion(16), 1);

    int refused = 0;
    EXPECT_EQ(mine->lockRegions({12, 13, 16, 22}, &refused), 0);
    EXPECT_EQ(refused, 16);
    for (int n : {12, 13, 22}) EXPECT_EQ(theirs->lockRegion(n), 1) << "region " << n;
    theirs->unlockRegions({12, 13, 16, 22});

    EXPECT_EQ(mine->lockRegions({12, 13, 16, 22}, &refused), 1);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(theirs->lockRegion(13), 0);
    EXPECT_EQ(mine->lockRegions({22}, &refused), 0);  // not twice
    EXPECT_EQ(refused, 22);
    mine->unlockRegions({12, 13, 16, 22});
    for (int n : {12, 13, 16, 22}) EXPECT_EQ(theirs->lockRegion(n), 1) << "region " << n;
}

// A workstation that dies holding a region: on the server its session ends and the region is
// free at once; nobody has to clean up.
TEST_P(LockRegionsTest, ARegionOfAKilledProcessIsFreeAtOnce) {
    if (!isMaria()) GTEST_SKIP() << "the file's regions go with the process's open file";
    const int pid = test::holdServerRegionInChild(alias, kLockRegions - 1);
    ASSERT_GT(pid, 0);

    LockFile locks(*db);
    EXPECT_EQ(locks.lockRegion(kLockRegions - 1), 0);
    const std::string holder = locks.holder(kLockRegions - 1);
    EXPECT_FALSE(holder.empty());
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The server notices the closed connection by itself; a moment at most.
    int taken = 0;
    for (int attempt = 0; attempt < 100 && !taken; ++attempt) {
        taken = locks.lockRegion(kLockRegions - 1);
        if (!taken) usleep(20000);
    }
    EXPECT_EQ(taken, 1);
}

TEST_P(LockRegionsTest, TakingARegionTellsWhyItCannot) {
    test::ScriptedUserIo io;
    LockFile free(dir ? dir->path() + kLockFileName : std::string("/tmp/kerto-unused.lck"));
    LockFile busy(dir ? dir->path() + kLockFileName : std::string("/tmp/kerto-unused.lck"));
    ASSERT_EQ(free.lockRegion(3), 1);
    EXPECT_EQ(takeRegion(busy, 3, "foglalt"), 0);
    LockFile missing("/nincs/ilyen/konyvtar/" + std::string(kLockFileName));
    EXPECT_EQ(takeRegion(missing, 3, "foglalt"), 0);
    EXPECT_EQ(takeRegion(free, 4, "foglalt"), 1);
    EXPECT_EQ(io.textsTitled(kMessageTitle),
              (std::vector<std::string>{"foglalt",
                                        "A zároló fájl nem nyitható meg: /nincs/ilyen/"
                                        "konyvtar/Kerto.lck"}));
}

}  // namespace
}  // namespace kerto
