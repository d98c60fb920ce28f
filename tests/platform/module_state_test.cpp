// The exported-call frame: the guard makes a module state current on the
// calling thread and puts the previous one back on every way out.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/module_state.h"

namespace {

using platform::CurrentModuleState;
using platform::ModuleState;
using platform::ModuleStateGuard;

TEST(ModuleStateGuard, NestsAndRestoresInReverse) {
  ModuleState host{"host"};
  // Read instead of assumed null, so the last check holds whatever state this thread had before
  // the test.
  ModuleState* const before = CurrentModuleState();
  {
    ModuleStateGuard outer(host);
    EXPECT_EQ(CurrentModuleState(), &host);
    {
      ModuleStateGuard inner(platform::LibraryModuleState());
      EXPECT_EQ(CurrentModuleState(), &platform::LibraryModuleState());
    }
    EXPECT_EQ(CurrentModuleState(), &host);
  }
  EXPECT_EQ(CurrentModuleState(), before);
}

TEST(ModuleStateGuard, RestoredWhenAnExceptionLeavesTheFrame) {
  ModuleState host{"host"};
  // Gives the inner guard a non-null state to put back; a guard that merely cleared the state on
  // exit would fail the check in the handler.
  ModuleStateGuard outer(host);
  try {
    ModuleStateGuard guard(platform::LibraryModuleState());
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
    // Unwinding destroys `guard` before the handler's body runs, so the previous state is already
    // back here.
    EXPECT_EQ(CurrentModuleState(), &host);
  }
}

TEST(ModuleStateGuard, OnlyTheCallingThreadIsAffected) {
  ModuleStateGuard guard(platform::LibraryModuleState());
  // Starts non-null, so the null found after join() must have been written by the new thread.
  ModuleState* seen = &platform::LibraryModuleState();
  std::thread([&] { seen = CurrentModuleState(); }).join();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(CurrentModuleState(), &platform::LibraryModuleState());
}

}  // namespace
