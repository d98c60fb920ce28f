// The two pair elements of the service object's lists.
#pragma once

#include <string>

// One namespace declared on a SOAP package.
struct _namespace {
  std::u16string prefix;
  std::u16string uri;
};

// One parameter of a SOAP package; the value is a ready XML fragment.
struct _param {
  std::u16string name;
  std::u16string value;
};
