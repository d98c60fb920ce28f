// The one table of ways an exchange can go wrong (and the answers that look
// odd but are fine), shared by the fault-table test and the soak: the reply
// the server gives, and what the exported send must report for it.
#pragma once

#include <string>
#include <vector>

#include "tests/faults/raw_server.h"

namespace faults {

inline constexpr char kUser[] = "alice";
inline constexpr char kPassword[] = "s3cret-Pw9";

struct FaultCase {
  const char* name;
  Reply reply;
  // The result line: exactly this for an exchange that completes; for one
  // that fails, "0;;;;Error [" followed by a text holding `errorPart`.
  std::string line;
  std::string errorPart;
};

inline constexpr char kMaterialAnswer[] = "Z_VQK_WS_MATERIALResponse";
inline constexpr char kBomAnswer[] = "Z_VQK_WS_BOMResponse";

// Every row of the table, with answers under the service's answer element.
// `tag` is echoed into the answers' MESSAGE so that a caller can tell which
// send an answer belongs to.
std::vector<FaultCase> FaultTable(int tag, const std::string& answerElement = kMaterialAnswer);

// The plain success answer for a send tagged `tag`: result line
// "1;S;ZVQK;001;ok <tag>".
Reply SuccessReply(int tag, const std::string& answerElement = kMaterialAnswer);
std::string SuccessLine(int tag);

// The number after "<MATNR>M" in a request body, or -1.
int TagOf(const std::string& requestBody);

}  // namespace faults
