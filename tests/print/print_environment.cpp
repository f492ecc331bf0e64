// One application object for every test of the binary, on the offscreen platform, with the Qt
// page canvas, printers and PDF writer in force; no print system is asked for anything.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/qt/gui.h"

namespace {

class PrintEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        // Metrics and page files must not depend on a print server.
        qputenv("CUPS_SERVER", QByteArrayLiteral("/nonexistent/cups.sock"));
        ASSERT_EQ(kerto::startGui(argc_, argv_), 1);
    }
    void TearDown() override { kerto::shutdownGui(); }

  private:
    char name_[16] = "print_tests";
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PrintEnvironment);

}  // namespace
