// A SOAP manager over the kit double, with the double's record cleared after
// construction so that a test sees the calls of its own operations only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "soap/soap_manager.h"
#include "tests/kit_double/kit_double.h"

class SoapManagerTest : public ::testing::Test {
 protected:
  static constexpr char16_t kUrl[] = u"http://127.0.0.1:1/sap/bc/srt/rfc/sap/z_vqk_ws_material";

  void SetUp() override {
    kit_double::Reset();
    manager_ = std::make_unique<CSOAPManager>(kUrl);
    handle_ = manager_->KitHandle();
    kit_double::Reset();
  }

  CSOAPManager& manager() { return *manager_; }

  // Every kit call since SetUp, in the readable form of the double.
  static std::vector<std::string> Sequence() {
    std::vector<std::string> out;
    for (const kit_double::Call& c : kit_double::Calls()) out.push_back(kit_double::Describe(c));
    return out;
  }

  // Every call went to this manager's kit object and followed the kit's
  // calling conventions (index 0, lengths 0, a closing empty argument entry).
  void ExpectKitConventions() const {
    for (const kit_double::Call& c : kit_double::Calls()) {
      const std::string what = kit_double::Describe(c);
      EXPECT_EQ(c.handle, handle_) << what;
      EXPECT_EQ(c.index, 0) << what;
      EXPECT_TRUE(c.lengthsZero) << what;
      EXPECT_TRUE(c.closingEntryEmpty) << what;
      EXPECT_TRUE(c.lengthOutNull) << what;
    }
  }

  static platform::OrderedList<_namespace> Namespaces(std::initializer_list<_namespace> items) {
    platform::OrderedList<_namespace> list;
    for (const _namespace& n : items) list.AddTail(n);
    return list;
  }

  static platform::OrderedList<_param> Params(std::initializer_list<_param> items) {
    platform::OrderedList<_param> list;
    for (const _param& p : items) list.AddTail(p);
    return list;
  }

  std::unique_ptr<CSOAPManager> manager_;
  void* handle_ = nullptr;
};
