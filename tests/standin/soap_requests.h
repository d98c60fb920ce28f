// Request texts for the stand-in, shaped like the library's requests: a SOAP
// 1.1 envelope, the function element in the RFC namespace, and the import
// parameter as the library's payload builders write it.
#pragma once

#include <string>

namespace standin_test {

extern const char kMaterialPath[];
extern const char kDocumentPath[];

// I_MATERIAL for material number `matnr` (placed as given: escape it yourself).
std::string MaterialParam(const std::string& matnr);
// I_BOM for head `matnr`, with one "L" and one "D" component; the "L"
// component's material is `componentMatnr`.
std::string BomParam(const std::string& matnr, const std::string& componentMatnr = "C7");

// The envelope around `params` for the function `function`.
std::string Envelope(const std::string& function, const std::string& params);

// Replaces the first `from` in `text` by `to`; throws when there is none.
std::string Replace(std::string text, const std::string& from, const std::string& to);

}  // namespace standin_test
