// Fixed request fragments; the element lists follow the payloads that the
// library builds for the two services.
#include "tests/standin/soap_requests.h"

#include <stdexcept>

namespace standin_test {

const char kMaterialPath[] =
    "/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_material/223/z_vqk_ws_material/z_vqk_ws_material_binding";
const char kDocumentPath[] =
    "/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_document/223/z_vqk_ws_document/z_vqk_ws_document";

std::string MaterialParam(const std::string& matnr) {
  return "<I_MATERIAL><MATERIAL><TPINT>VQK</TPINT><IDCLA>K1</IDCLA><MATNR>" + matnr +
         "</MATNR><MAKTX_IT>Vite</MAKTX_IT><MAKTX_EN>Screw</MAKTX_EN><MEINS>ST</MEINS><PESOKG>1.250</PESOKG>"
         "<PRZPIAN>3.50</PRZPIAN></MATERIAL><VENDOR></VENDOR><ROUTING><item><ZFASE>TPR</ZFASE><ZTEMPO>1.5</ZTEMPO>"
         "</item><item><ZFASE>COL</ZFASE><ZTEMPO>0.75</ZTEMPO></item></ROUTING></I_MATERIAL>";
}

std::string BomParam(const std::string& matnr, const std::string& componentMatnr) {
  return "<I_BOM><HEAD><TPINT>VQK</TPINT><IDCLA>K1</IDCLA><MATNR>" + matnr +
         "</MATNR></HEAD><COMP><item><POSTP>L</POSTP><POSNR>0010</POSNR><IDNRK>" + componentMatnr +
         "</IDNRK><DOKNR></DOKNR><DOKAR></DOKAR><DOKTL></DOKTL><DOKVR></DOKVR><MENGE>2.500</MENGE>"
         "<MEINS>ST</MEINS></item><item><POSTP>D</POSTP><POSNR>0020</POSNR><IDNRK></IDNRK><DOKNR>DOC-1</DOKNR>"
         "<DOKAR>DRW</DOKAR><DOKTL>000</DOKTL><DOKVR>00</DOKVR><MENGE></MENGE><MEINS>ZR</MEINS></item></COMP>"
         "</I_BOM>";
}

std::string Envelope(const std::string& function, const std::string& params) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:urn=\"urn:sap-com:document:sap:rfc:functions\"><soap:Body><urn:" +
         function + ">" + params + "</urn:" + function + "></soap:Body></soap:Envelope>";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::invalid_argument("no \"" + from + "\" in the request");
  return text.replace(at, from.size(), to);
}

}  // namespace standin_test
