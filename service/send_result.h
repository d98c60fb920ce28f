// What a send pipeline hands back to its export.
#pragma once

#include <cstdint>
#include <string>

struct SendResult {
  int32_t ok = 0;  // 1 after a completed exchange, 0 after a failed step
  std::u16string TYPE;
  std::u16string ID;
  std::u16string NUMBER;
  std::u16string MESSAGE;
};
