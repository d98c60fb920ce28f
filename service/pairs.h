// The two pair elements of the service object's lists.
#pragma once

#include <string>

#include "platform/large_block.h"

// One namespace declared on a SOAP package.
struct _namespace {
  std::u16string prefix;
  std::u16string uri;
};

// One parameter of a SOAP package; the value is a ready XML fragment, which
// for a bill of material of many thousand components runs to megabytes.
struct _param {
  std::u16string name;
  platform::LargeU16String value;
};
