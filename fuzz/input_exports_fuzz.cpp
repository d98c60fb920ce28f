// Fuzz target: the three input exports fed arbitrary lines, then a preview
// of the bill-of-material request and a build of the material request, as a
// send builds it. Byte 0 picks the locale; the rest is a list of calls
// separated by zero bytes, each a byte choosing the call (AddMaterial,
// SetBOMMaterial, AddBOMComponent, or all three with a null line) and the
// line. Results, held records and the built requests must match the input
// model: each request parses as well-formed XML holding exactly the texts
// that went in, or, when a text holds a character XML cannot carry, the
// build is refused with a clear error and nothing is built.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_locale.h"
#include "fuzz/input_model.h"
#include "fuzz/request_reader.h"
#include "platform/codepage.h"
#include "service/ws_zentravo.h"
#include "vantrel.h"

namespace {

using fuzzcheck::Show;
using inputmodel::Node;

constexpr std::size_t kBuffer = 67072;
const std::string kRefused = "Error [104] [SOAP.BuildPacket]: value of parameter ";

std::string Text(const std::u16string& s) { return Show(platform::CodePageToUtf8(platform::NarrowToCodePage(s))); }

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void CheckText(const std::u16string& got, const std::u16string& want, const char* what) {
  FUZZ_CHECK(got == want, std::string(what) + " holds " + Text(got) + ", not " + Text(want));
}

void CheckHeld(const CWS_Zentravo& s, const inputmodel::Input& model) {
  const vqkMaterial& m = s.m_material;
  const inputmodel::Material& w = model.material;
  CheckText(m.TPINT, u"VQK", "TPINT");
  CheckText(m.IDCLA, w.IDCLA, "IDCLA");
  CheckText(m.MATNR, w.MATNR, "MATNR");
  CheckText(m.MAKTX_IT, w.MAKTX_IT, "MAKTX_IT");
  CheckText(m.MAKTX_EN, w.MAKTX_EN, "MAKTX_EN");
  CheckText(m.MEINS, w.MEINS, "MEINS");
  CheckText(m.eighthField, w.eighthField, "field 8");
  FUZZ_CHECK(Same(m.PESOKG, w.PESOKG) && Same(m.PRZPIAN, w.PRZPIAN), "PESOKG or PRZPIAN");
  for (std::size_t i = 0; i < 8; ++i) CheckText(m.ZTEMPO[i], w.ZTEMPO[i], "a phase time");
  CheckText(s.m_bomHead.TPINT, u"VQK", "head TPINT");
  CheckText(s.m_bomHead.MATNR, model.headMatnr, "head MATNR");
  CheckText(s.m_bomHead.IDCLA, model.headIdcla, "head IDCLA");
  FUZZ_CHECK(s.m_bomComponents.GetCount() == model.components.size(), "component count");
  std::size_t i = 0;
  for (const vqkBOMComp& c : s.m_bomComponents) {
    const inputmodel::Component& want = model.components[i++];
    CheckText(c.POSTP, want.POSTP, "POSTP");
    CheckText(c.POSNR, want.POSNR, "POSNR");
    CheckText(c.IDNRK, want.IDNRK, "IDNRK");
    CheckText(c.DOKNR, want.DOKNR, "DOKNR");
    CheckText(c.DOKAR, want.DOKAR, "DOKAR");
    CheckText(c.DOKTL, want.DOKTL, "DOKTL");
    CheckText(c.DOKVR, want.DOKVR, "DOKVR");
    CheckText(c.MEINS, want.MEINS, "component MEINS");
    FUZZ_CHECK(Same(c.MENGE, want.MENGE), "MENGE");
  }
}

// A built request (or the refusal to build it) against the parameter the
// model expects, if any.
void CheckRequest(const char* road, bool built, const std::string& text, const std::vector<Node>& want, bool utf8) {
  const bool carriable = want.empty() || inputmodel::OnlyXmlChars(want.front());
  if (!carriable) {
    FUZZ_CHECK(!built && text.rfind(kRefused + want.front().name, 0) == 0,
               std::string(road) + ": a text XML cannot carry was not refused clearly: " + Show(text));
    return;
  }
  FUZZ_CHECK(built, std::string(road) + " failed: " + Show(text));
  if (text.size() >= kBuffer - 1) return;  // cut to the caller's buffer, as documented
  std::vector<Node> got;
  std::string error;
  FUZZ_CHECK(fuzzrequest::Parameters(text, utf8 ? nullptr : "ISO-8859-1", got, error),
             std::string(road) + ": " + error + " in " + Show(text));
  FUZZ_CHECK(got.size() == want.size(), std::string(road) + ": " + std::to_string(got.size()) + " parameters");
  if (!want.empty()) {
    const std::string d = inputmodel::Difference(want.front(), got.front());
    FUZZ_CHECK(d.empty(), std::string(road) + ": " + d);
  }
}

void Preview(const inputmodel::Input& model, bool utf8) {
  std::vector<char> buffer(kBuffer, '\x7f');
  FUZZ_CHECK(BOM_GetResponsePackage(buffer.data()) == 0, "the preview's result");
  const std::string text(buffer.data());
  std::vector<Node> want;
  if (!model.headMatnr.empty()) want.push_back(inputmodel::BomParam(model));
  CheckRequest("the preview", text.rfind("Error [", 0) != 0, text, want, utf8);
}

// The material request, built exactly as a send builds it before sending.
void BuildMaterial(const inputmodel::Input& model, bool utf8) {
  CWS_Zentravo& s = TheService();
  s.m_params.RemoveAll();  // drop the preview's I_BOM: this request is to hold I_MATERIAL alone
  CSOAPManager& manager = *s.m_materialManager;
  manager.m_url = s.m_settings.WS_MATERIAL_URL;
  manager.m_lastCode = 0;
  manager.m_lastError.clear();
  FUZZ_CHECK(manager.Authorize(s.m_settings.WS_USER, s.m_settings.WS_PWD), "authorize");
  s.AddRfcNamespace();
  s.BuildMaterialParam();
  FUZZ_CHECK(manager.ConfigurePackage(u"text/xml", s.m_namespaces, s.m_settings.WS_METHOD, s.m_settings.WS_METHOD_URI,
                                      s.m_params),
             "configure: " + Text(manager.m_lastError));
  const bool built = manager.BuildPacket();
  const std::string text = built ? std::string(manager.m_requestPacket != nullptr ? manager.m_requestPacket : "")
                                 : platform::NarrowToCodePage(manager.m_lastError);
  std::vector<Node> want;
  if (!model.material.MATNR.empty()) want.push_back(inputmodel::MaterialParam(model.material));
  CheckRequest("the material request", built, text, want, utf8);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheService();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  fuzzlocale::Scope scope(utf8);
  ClearMaterialInput();
  ClearBOMInput();

  inputmodel::Input model;
  const std::string calls(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (std::size_t start = 0; start < calls.size();) {
    std::size_t end = calls.find('\0', start);
    if (end == std::string::npos) end = calls.size();
    const std::string record = calls.substr(start, end - start);
    start = end + 1;
    if (record.empty()) continue;
    const char* line = record.c_str() + 1;
    switch (static_cast<unsigned char>(record[0]) % 4) {
      case 0:
        FUZZ_CHECK(AddMaterial(line) == model.AddMaterial(line), "AddMaterial(" + Show(line) + ")");
        break;
      case 1:
        FUZZ_CHECK(SetBOMMaterial(line) == model.SetBOMMaterial(line), "SetBOMMaterial(" + Show(line) + ")");
        break;
      case 2:
        FUZZ_CHECK(AddBOMComponent(line) == model.AddBOMComponent(line), "AddBOMComponent(" + Show(line) + ")");
        break;
      default:
        FUZZ_CHECK(AddMaterial(nullptr) == -1 && SetBOMMaterial(nullptr) == 0 && AddBOMComponent(nullptr) == -1,
                   "a null line");
        break;
    }
  }
  CheckHeld(TheService(), model);
  Preview(model, utf8);
  BuildMaterial(model, utf8);

  ClearMaterialInput();
  ClearBOMInput();
  return 0;
}
