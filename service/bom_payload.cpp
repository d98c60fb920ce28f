// Builds I_BOM, the parameter of the bill-of-material request: the HEAD
// element and a COMP element with one item per component, in the order the
// components were accepted. Linear in the number of components.
#include <string_view>
#include <utility>

#include "service/ws_zentravo.h"
#include "service/xml_text.h"

namespace {

using namespace std::string_view_literals;  // tags of known length: no length count at run time

// The fixed part of one item: nine start and end tags.
constexpr std::size_t kItemTags = 160;

void AppendItem(std::u16string& out, const vqkBOMComp& c) {
  out += u"<item>"sv;
  AppendTextElement(out, u"POSTP", c.POSTP);
  AppendTextElement(out, u"POSNR", c.POSNR);
  AppendTextElement(out, u"IDNRK", c.IDNRK);
  AppendTextElement(out, u"DOKNR", c.DOKNR);
  AppendTextElement(out, u"DOKAR", c.DOKAR);
  AppendTextElement(out, u"DOKTL", c.DOKTL);
  AppendTextElement(out, u"DOKVR", c.DOKVR);
  AppendNumberElement(out, u"MENGE", c.MENGE, 3);
  AppendTextElement(out, u"MEINS", c.MEINS);
  out += u"</item>"sv;
}

}  // namespace

void CWS_Zentravo::BuildBOMParam() {
  const vqkBOMHead& head = m_bomHead;
  if (head.MATNR.empty()) return;

  // One pass to size the text (escapes may still grow it a little), then
  // one pass to write it: no copy of the list or of the text per component.
  std::size_t size = 128 + head.TPINT.size() + head.IDCLA.size() + head.MATNR.size();
  for (const vqkBOMComp& c : m_bomComponents)
    size += kItemTags + 16 + c.POSTP.size() + c.POSNR.size() + c.IDNRK.size() + c.DOKNR.size() + c.DOKAR.size() +
            c.DOKTL.size() + c.DOKVR.size() + c.MEINS.size();
  std::u16string value;
  value.reserve(size);

  value += u"<HEAD>"sv;
  AppendTextElement(value, u"TPINT", head.TPINT);
  AppendTextElement(value, u"IDCLA", head.IDCLA);
  AppendTextElement(value, u"MATNR", head.MATNR);
  value += u"</HEAD><COMP>"sv;
  for (const vqkBOMComp& c : m_bomComponents) AppendItem(value, c);
  value += u"</COMP>"sv;
  m_params.AddTail(_param{u"I_BOM", std::move(value)});
}
