// What the benchmark sends and answers: full input lines for the input calls
// and SAP srt-style answers (a plain success packet, and a large one whose
// return item sits near its end, behind a big table).
#pragma once

#include <cstddef>
#include <string>

namespace bench {

inline constexpr char kMaterialAnswerElement[] = "Z_VQK_WS_MATERIALResponse";
inline constexpr char kBomAnswerElement[] = "Z_VQK_WS_BOMResponse";
// The result line every successful send in the benchmark must give.
inline constexpr char kSuccessLine[] = "1;S;ZVQK;001;Angelegt";

// A material line with all 16 fields filled.
inline constexpr char kMaterialLine[] =
    "K1;M-4711-0000000001;Vite per legno 4x40 zincata;Wood screw 4x40 zinc plated;ST;0,012;1,25;EIGHTH;"
    "1,5;2,25;0,75;3;1;0,5;2;0,25";

// A component line with all 9 fields filled; `i` varies the texts, even
// numbers give material items (L), odd ones document items (D).
std::string BomLine(std::size_t i);

// The success packet of SAP's srt runtime (no XML declaration, soap-env and
// n0 prefixes, every BAPIRET2 field present).
std::string SuccessAnswer(const std::string& element);

// A success packet of about `bytes` bytes: a table of material rows ahead of
// ET_RETURN, so that the return item is near the end.
std::string LargeAnswer(const std::string& element, std::size_t bytes);

}  // namespace bench
