// SPDX-License-Identifier: MIT
// The environment of the Qt test program: one QApplication for all its tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "tests/app/qt/test_application.h"

// fontconfig keeps its caches to the end of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace vq::qt {
namespace {

// Made and destroyed inside main, on the thread that runs the tests: a QApplication destroyed
// by static destructors outlives parts of Qt it needs.
class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "vq_app_qt_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QApplication& TestApplication() { return *static_cast<QApplication*>(QApplication::instance()); }

}  // namespace vq::qt
