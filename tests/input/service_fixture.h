// A service object of the test's own, built in a fresh current directory,
// which the export shims compiled into the test reach through TheService().
// Tests drive the exports with lines and look at the stored members.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "service/ws_zentravo.h"
#include "tests/support/temp_dir.h"

namespace input_test {

// What TheService() saw at its last call, and whether it is to throw.
struct ServiceHook {
  const void* moduleStateInCall = nullptr;
  bool throwBadAlloc = false;
};
ServiceHook& Hook();

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CWS_Zentravo& service() { return *service_; }
  // The value of the last queued parameter, and how many are queued.
  std::u16string LastValue() const {
    const platform::LargeU16String& value = service_->m_params.GetTail().value;
    return std::u16string(value.begin(), value.end());
  }
  std::size_t ParamCount() const { return service_->m_params.GetCount(); }

  std::unique_ptr<testing_support::TempCurrentDir> dir_;
  std::unique_ptr<CWS_Zentravo> service_;
};

// The text between <name> and </name> in `value` (first occurrence), or
// "(none)" when the element is missing.
std::u16string ElementText(std::u16string_view value, const std::u16string& name);

// UTF-16 -> UTF-8, for handing a fragment to libxml2.
std::string ToUtf8(std::u16string_view text);

// True when `fragment` parses as well-formed XML content; `error` says why not.
bool IsWellFormed(const std::u16string& fragment, std::string& error);

// The text content of the first element `name` in the parsed `fragment`
// (entities resolved), as UTF-8.
std::string ParsedText(const std::u16string& fragment, const char* name);

}  // namespace input_test
