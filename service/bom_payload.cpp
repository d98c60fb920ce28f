// Builds I_BOM, the parameter of the bill-of-material request: the HEAD
// element and a COMP element with one item per component, in the order the
// components were accepted. Linear in the number of components.
#include <string_view>

#include "service/ws_zentravo.h"
#include "service/xml_text.h"

namespace {

using namespace std::string_view_literals;  // tags of known length: no length count at run time

// The fixed part of one item: nine start and end tags.
constexpr std::size_t kItemTags = 160;

void WriteItem(PayloadWriter& out, const vqkBOMComp& c) {
  out.Markup(u"<item>"sv);
  out.TextElement(u"POSTP"sv, c.POSTP);
  out.TextElement(u"POSNR"sv, c.POSNR);
  out.TextElement(u"IDNRK"sv, c.IDNRK);
  out.TextElement(u"DOKNR"sv, c.DOKNR);
  out.TextElement(u"DOKAR"sv, c.DOKAR);
  out.TextElement(u"DOKTL"sv, c.DOKTL);
  out.TextElement(u"DOKVR"sv, c.DOKVR);
  out.NumberElement(u"MENGE"sv, c.MENGE, 3);
  out.TextElement(u"MEINS"sv, c.MEINS);
  out.Markup(u"</item>"sv);
}

}  // namespace

void CWS_Zentravo::BuildBOMParam() {
  const vqkBOMHead& head = m_bomHead;
  if (head.MATNR.empty()) return;

  // Sized from the count alone, since AddComponent cuts every text to a known
  // length (escapes may still grow it a little): the list is read once, to
  // write it a block at a time, and the text is made once. Fresh room that is
  // reserved and never written takes no memory pages.
  const std::size_t size = 128 + head.TPINT.size() + head.IDCLA.size() + head.MATNR.size() +
                           m_bomComponents.GetCount() * (kItemTags + 16 + bom_limits::kComponentText);
  PayloadWriter value(size);
  value.Markup(u"<HEAD>"sv);
  value.TextElement(u"TPINT"sv, head.TPINT);
  value.TextElement(u"IDCLA"sv, head.IDCLA);
  value.TextElement(u"MATNR"sv, head.MATNR);
  value.Markup(u"</HEAD><COMP>"sv);
  for (const vqkBOMComp& c : m_bomComponents) WriteItem(value, c);
  value.Markup(u"</COMP>"sv);
  m_params.AddTail(_param{u"I_BOM", value.Take()});
}
