// Loading settings chooses the language of the plug-in's own texts for the whole module: every
// test starts with the system's own, whatever language a test before it loaded.
#include <gtest/gtest.h>

#include "script/messages.h"

namespace {

class StartInRussian : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    SetMessageLanguage(MessageLanguage::kRussian);
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new StartInRussian);
  return true;
}();

}  // namespace
