// Text jobs to the character printer's port. The port is a FIFO in a test directory that stands
// for /dev, read by a thread of the test the way a printer takes bytes.
#include "print/port_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/printer_port.h"
#include "print/print_device.h"
#include "rtl/settings.h"
#include "tests/support/db_fixture.h"
#include "tests/support/scripted_user_io.h"

namespace kerto {
namespace {

// Reads the FIFO until the writer has come and gone; `pause` between small reads makes a slow
// printer.
class FifoReader {
  public:
    // Opening with O_NONBLOCK returns at once, even with no writer, so the reader can exist before
    // the port is opened for writing; with reading false the FIFO stays open but is never drained,
    // so the pipe fills.
    FifoReader(const std::string& path, bool reading, std::chrono::milliseconds pause = {})
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK)) {
        if (reading) thread_ = std::thread([this, pause] { run(pause); });
    }
    // Joining before closing keeps run from reading a closed descriptor.
    ~FifoReader() {
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    // Joining first means the writer has closed and every byte is in bytes_.
    std::string bytes() {
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }
    // Bytes wait in the FIFO (for a reader that does not read).
    bool waiting() const {
        // A zero timeout only looks at the FIFO; nothing is read.
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

  private:
    void run(std::chrono::milliseconds pause) {
        char buffer[512];
        // A writer must come within the minute; a test that never opens the port ends anyway.
        for (int idle = 0; idle < 60000;) {
            // Each poll waits 1 ms, so 60,000 idle rounds make about a minute; idle is never reset
            // after data arrives.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 1) <= 0) {
                ++idle;
                continue;
            }
            // With a pause the reader takes at most 100 bytes and then sleeps, so the writer keeps
            // finding the pipe full.
            const ssize_t n = read(fd_, buffer, pause.count() ? 100 : sizeof buffer);
            if (n > 0) {
                bytes_.append(buffer, static_cast<size_t>(n));
                if (pause.count()) std::this_thread::sleep_for(pause);
            } else if (n == 0 && (p.revents & POLLHUP)) {
                return;
            }
        }
    }

    int fd_;
    std::thread thread_;
    std::string bytes_;
};

class PortOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With the device root set to this folder, the port names used in these tests (LPT1, PRN)
        // reach this FIFO.
        ASSERT_EQ(mkfifo((devices_.path() + "lp0").c_str(), 0600), 0);
        setPortDeviceRoot(devices_.path());
        // A retry delay of 2 keeps the tests quick; TearDown restores 50 and the empty root so
        // later tests see the defaults.
        setPortRetryDelay(2);
    }
    void TearDown() override {
        setPortDeviceRoot("");
        setPortRetryDelay(50);
        resetSettings();
    }
    std::string writeText(const std::string& bytes) {
        const std::string path = files_.path() + "O100.prn";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string port() const { return devices_.path() + "lp0"; }

    test::TempDir devices_, files_;
    test::ScriptedUserIo user_;
};

TEST_F(PortOutputTest, WithoutConversionThePortGetsTheFileByteForByte) {
    // With conversion off, even escape codes, form feeds and accented bytes pass to the port
    // unchanged.
    setting(kSetTxtKonvert, "0");
    const std::string text =
        "\x1b@\x0f"
        "Fej\xE9r\r\n  12 \xF5r\xFCl\r\n\x1b\x0c\r\nV\xC9GE\r\n";
    const std::string path = writeText(text);
    FifoReader reader(port(), true);
    EXPECT_EQ(sendTextFileToPort(path, "LPT1"), 1);
    EXPECT_EQ(reader.bytes(), text);
    EXPECT_TRUE(user_.messages.empty());
    EXPECT_EQ(user_.statusLine, "");
}

TEST_F(PortOutputTest, ConversionGivesThePrintersLetters) {
    setting(kSetTxtKonvert, "1");
    // "őŐáÁéű" in CP1250: CP852 first, then the letters the printers lack.
    const std::string path = writeText("\xF5\xD5\xE1\xC1\xE9\xFB\r\n");
    FifoReader reader(port(), true);
    EXPECT_EQ(sendTextFileToPort(path, "PRN"), 1);
    EXPECT_EQ(reader.bytes(), "\x94\x99\xA0\x8F\x82\x81\r\n");
}

TEST_F(PortOutputTest, ASlowPrinterStillGetsEveryByte) {
    setting(kSetTxtKonvert, "0");
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += std::string(70, static_cast<char>('A' + i % 26)) + "\r\n";
    const std::string path = writeText(text);
    // 2000 lines of 72 bytes make 144,000 bytes, read 100 at a time with 1 ms pauses, so the
    // writer must wait and retry many times without losing a byte.
    FifoReader reader(port(), true, std::chrono::milliseconds(1));
    EXPECT_EQ(sendTextFileToPort(path, "LPT1"), 1);
    EXPECT_EQ(reader.bytes(), text);
}

TEST_F(PortOutputTest, APrinterThatTakesNothingStopsThePrintWithTheBufferMessage) {
    // With no retry delay and a reader that never reads, the 144,000 bytes fill the pipe and the
    // job stops: 0 is returned, one message is shown and the status line is cleared.
    setPortRetryDelay(0);
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += std::string(70, 'x') + "\r\n";  // more than the pipe holds
    const std::string path = writeText(text);
    FifoReader reader(port(), false);
    EXPECT_EQ(sendTextFileToPort(path, "LPT1"), 0);
    ASSERT_EQ(user_.messages.size(), 1u);
    EXPECT_EQ(user_.messages[0].text,
              "Kérem értesítse a program karbantartóját,\r\na nyomtató puffer beállítása miatt.");
    EXPECT_EQ(user_.statusLine, "");
}

TEST_F(PortOutputTest, UnknownPortsAreNotOpened) {
    const std::string path = writeText("x\r\n");
    // A port number outside the known ones, another kind of port, a path, "LPT" without a digit
    // and a trailing letter are each refused with the message naming the port.
    for (const char* name : {"LPT7", "COM1", "../lp0", "LPT", "LPT1x"}) {
        user_.clear();
        EXPECT_EQ(sendTextFileToPort(path, name), 0) << name;
        ASSERT_EQ(user_.messages.size(), 1u) << name;
        EXPECT_EQ(user_.messages[0].text,
                  std::string("Az ") + name + " porton keresett nyomtatót nem lehet megnyitni.");
    }
}

TEST_F(PortOutputTest, StatusShowsThePercentageDone) {
    // The status line is read while the port is written: the last one before clearing.
    struct Recording : test::ScriptedUserIo {
        std::vector<std::string> statuses;
        void status(const std::string& text) override { statuses.push_back(text); }
    } user;
    setting(kSetTxtKonvert, "0");
    const std::string path = writeText("egy\r\nket\r\n");
    FifoReader reader(port(), true);
    EXPECT_EQ(sendTextFileToPort(path, "LPT1"), 1);
    // The file holds 10 bytes in two lines of 5: the status shows 0% before the first line, 50%
    // after 5 of the 10 bytes, and an empty text at the end.
    EXPECT_EQ(user.statuses, (std::vector<std::string>{"Nyomtatás : 0%", "Nyomtatás : 50%", ""}));
}

TEST_F(PortOutputTest, TheJobIsMarkedPrintedOnlyOnceAllOfItReachedThePort) {
    setting(kSetPrinterTo, "LPT1");
    setting(kSetTxtKonvert, "0");
    // Each line of 70 x is placed on row i % 60, so 2000 lines span many pages.
    const auto textJob = [&](PrintDevice& device, int lines) {
        ASSERT_EQ(device.create("Lista", true, 80, false, files_.path() + "job.prn", 66), 1);
        ASSERT_EQ(device.startDoc("Lista"), 1);
        for (int i = 0; i < lines; ++i) device.say(i % 60, 0, std::string(70, 'x'));
        ASSERT_EQ(device.finish(), 1);
    };
    setPrintPresenter(nullptr);
    {
        setPortRetryDelay(0);
        PrintDevice device;
        textJob(device, 2000);
        // The user answers yes to the question asked before anything is written to the port.
        user_.answers = {true};
        FifoReader reader(port(), false);
        // With the pipe full the job is stalled, so it is not marked printed, and the last message
        // is kPortStalled.
        EXPECT_EQ(printTextToPort(device), 0);
        EXPECT_FALSE(device.printed());
        EXPECT_EQ(user_.messages.back().text, kPortStalled);
    }
    {
        setPortRetryDelay(2);
        PrintDevice device;
        textJob(device, 3);
        user_.answers = {true};
        FifoReader reader(port(), true);
        EXPECT_EQ(printTextToPort(device), 1);
        EXPECT_TRUE(device.printed());
        // Three says on rows 0, 1 and 2 give three lines, each ended by "\r\n".
        EXPECT_EQ(reader.bytes(), std::string(70, 'x') + "\r\n" + std::string(70, 'x') + "\r\n" +
                                      std::string(70, 'x') + "\r\n");
    }
}

TEST_F(PortOutputTest, NoAtTheQuestionWritesNothing) {
    setting(kSetPrinterTo, "LPT1");
    setPrintPresenter(nullptr);
    PrintDevice device;
    ASSERT_EQ(device.create("Lista", true, 80, false, files_.path() + "job.prn", 66), 1);
    ASSERT_EQ(device.startDoc("Lista"), 1);
    device.say(0, 0, "Egy sor");
    ASSERT_EQ(device.finish(), 1);
    FifoReader reader(port(), false);
    user_.answers = {false};
    // With no, nothing reaches the FIFO, and the only message shown is the question itself, titled
    // "Nyomtatás".
    EXPECT_EQ(printTextToPort(device), 0);
    EXPECT_FALSE(reader.waiting());
    EXPECT_FALSE(device.printed());
    ASSERT_EQ(user_.messages.size(), 1u);
    EXPECT_EQ(user_.messages[0].title, "Nyomtatás");
    EXPECT_EQ(user_.messages[0].text, kPortQuestion);
}

TEST(PortBytes, ConvertsThroughTheOemPage) {
    // ASCII text passes through unchanged; only bytes outside it are converted through the OEM
    // page.
    EXPECT_EQ(portBytes("Abc 123"), "Abc 123");
    EXPECT_EQ(portBytes("\xD3\xDA\xDB\xCD"), "\xA2\xA3\x9A\xA1");  // ÓÚŰÍ
}

}  // namespace
}  // namespace kerto
