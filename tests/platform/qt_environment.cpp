// One application object for every test of the binary, on the offscreen platform so the tests
// need no display.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/qt/gui.h"

namespace {

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        ASSERT_EQ(kerto::startGui(argc_, argv_), 1);
    }
    void TearDown() override { kerto::shutdownGui(); }

  private:
    char name_[16] = "platform_tests";
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
