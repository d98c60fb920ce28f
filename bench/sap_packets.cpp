// Input lines and answer packets of the benchmark, in the shapes SAP's srt
// runtime uses (every BAPIRET2 field of the return item present).
#include "bench/sap_packets.h"

#include <cstdio>

namespace bench {

namespace {

// An array and not a pointer, because LargeAnswer takes its sizeof to reckon the packet's length.
const char kReturnTable[] =
    "<ET_RETURN><item><TYPE>S</TYPE><ID>ZVQK</ID><NUMBER>001</NUMBER><MESSAGE>Angelegt</MESSAGE><LOG_NO/>"
    "<LOG_MSG_NO>000000</LOG_MSG_NO><MESSAGE_V1/><MESSAGE_V2/><MESSAGE_V3/><MESSAGE_V4/><PARAMETER/><ROW>0</ROW>"
    "<FIELD/><SYSTEM>FAKCLNT223</SYSTEM></item></ET_RETURN>";

// `content` goes in as it is, without escaping, so callers must pass finished XML.
std::string Envelope(const std::string& element, const std::string& content) {
  return "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap-env:Header/>"
         "<soap-env:Body><n0:" + element + " xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\">" + content +
         "</n0:" + element + "></soap-env:Body></soap-env:Envelope>";
}

}  // namespace

std::string BomLine(std::size_t i) {
  char line[160];
  // Keeps the number to six digits, so the padded fields keep their width and the line fits its
  // buffer; the numbers repeat after a million lines. For i = 3 the result is
  // "D;0003;M-PART-00000003;DOC-000003;DRW;001;01;4,25;PC", the quantity being 3 % 13 + 1 = 4.
  const unsigned n = static_cast<unsigned>(i % 1000000);
  if (i % 2 == 0)
    std::snprintf(line, sizeof line, "L;%04u;M-PART-%08u;DOC-%06u;DRW;000;00;%u,5;ST", n % 10000, n, n, n % 97 + 1);
  else
    std::snprintf(line, sizeof line, "D;%04u;M-PART-%08u;DOC-%06u;DRW;001;01;%u,25;PC", n % 10000, n, n, n % 13 + 1);
  return line;
}

std::string SuccessAnswer(const std::string& element) { return Envelope(element, kReturnTable); }

std::string LargeAnswer(const std::string& element, std::size_t bytes) {
  std::string rows = "<ET_MATERIALS>";
  rows.reserve(bytes + 1024);
  char row[256];
  // Rows are added until they, the return table and 512 bytes set aside for the closing tag and
  // the envelope reach `bytes`. The last row may pass that mark, so the size is approximate. A
  // `bytes` too small for one row gives an empty table, still followed by the return item.
  for (unsigned i = 0; rows.size() + sizeof kReturnTable + 512 < bytes; ++i) {
    std::snprintf(row, sizeof row,
                  "<item><MATNR>M-%012u</MATNR><MAKTX>Material %u</MAKTX><MEINS>ST</MEINS><BRGEW>%u.0</BRGEW>"
                  "<WERKS>1000</WERKS></item>",
                  i, i, i % 1000);
    rows += row;
  }
  rows += "</ET_MATERIALS>";
  rows += kReturnTable;
  return Envelope(element, rows);
}

}  // namespace bench
