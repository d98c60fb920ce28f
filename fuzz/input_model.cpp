// The reference model. Numbers are read as the C runtime reads the leading
// number of a text (under the "C" locale) and written as printf's "%.Nf"
// writes them, which is how the rules define both.
#include "fuzz/input_model.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/utf_oracle.h"
#include "platform/codepage.h"

namespace inputmodel {
namespace {

// Created on first use and kept for the process, so that number reading does not depend on the
// locale the calling thread has set.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Returns exactly count fields, so callers may index without checking. Missing fields are empty
// and surplus ones are dropped: "A;;C" with count 2 gives "A" and "". A null line reads like an
// empty one.
std::vector<std::u16string> Fields(const char* line, std::size_t count) {
  std::u16string text;
  if (line != nullptr) text = platform::WidenFromCodePage(std::string_view(line, std::strlen(line)));
  std::vector<std::u16string> pieces(1);
  for (char16_t c : text) {
    if (c == u';')
      pieces.emplace_back();
    else
      pieces.back().push_back(c);
  }
  if (text.empty()) pieces.clear();
  pieces.resize(count);
  return pieces;
}

std::u16string Comma(std::u16string s) {
  for (char16_t& c : s)
    if (c == u',') c = u'.';
  return s;
}

std::u16string Degree(std::u16string s) {
  for (char16_t& c : s)
    if (c == u'\u00B0') c = u' ';
  return s;
}

// Counts UTF-16 units, not characters, so a surrogate pair lying across the limit leaves its first
// half behind.
std::u16string Cut(const std::u16string& s, std::size_t n) { return s.substr(0, n); }

// Copying stops at the first zero or non-ASCII unit, which could not belong to a number anyway.
// Trailing text is ignored and no number gives 0: "12.5kg" is 12.5, "kg" is 0.
double Number(const std::u16string& s) {
  std::string ascii;
  for (char16_t c : s) {
    if (c == 0 || c >= 0x80) break;
    ascii.push_back(static_cast<char>(c));
  }
  return strtod_l(ascii.c_str(), nullptr, CLocale());
}

// Goes through the code page on purpose: a character that the page lacks is already replaced
// before the text becomes UTF-8, and the expected text must show that.
std::string Wire(const std::u16string& s) { return platform::CodePageToUtf8(platform::NarrowToCodePage(s)); }

// The negated test also catches NaN, so zero, negative and NaN values all give an empty text. A
// tiny positive value does not: 0.0004 gives "0.000". The largest double has 309 digits before the
// point, so 400 bytes are enough.
std::string Fixed(double v, int decimals) {
  if (!(v > 0)) return {};
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, decimals == 2 ? "%.2f" : "%.3f", v);
  return buffer;
}

Node Leaf(const char* name, std::string text) { return {name, std::move(text), {}}; }

}  // namespace

// A refused line leaves the held material as it was, because the record is filled in a local and
// assigned last. An accepted line replaces all of it, with nothing carried over from the one
// before.
int Input::AddMaterial(const char* line) {
  const std::vector<std::u16string> f = Fields(line, 16);
  if (f[0].empty() || f[1].empty() || f[2].empty()) return -1;
  Material m;
  m.IDCLA = Cut(f[0], 5);
  m.MATNR = Cut(f[1], 18);
  m.MAKTX_IT = Cut(Degree(f[2]), 40);
  m.MAKTX_EN = Cut(Degree(f[3]), 40);
  m.MEINS = Comma(f[4]);
  m.PESOKG = Number(Comma(f[5]));
  m.PRZPIAN = Number(Comma(f[6]));
  m.eighthField = Cut(f[7], 22);
  // Phase times stay text; whether one counts as zero is decided when the request is built.
  for (std::size_t i = 0; i < 8; ++i) m.ZTEMPO[i] = Comma(f[8 + i]);
  material = m;
  return 0;
}

// An empty first field, and so a null line too, changes nothing yet still returns 0. Both fields
// are kept uncut, unlike those of materials and components.
int Input::SetBOMMaterial(const char* line) {
  const std::vector<std::u16string> f = Fields(line, 2);
  if (!f[0].empty()) {
    headMatnr = f[0];
    headIdcla = f[1];
  }
  return 0;
}

// Accepted components are appended in call order; every refusal comes before the append, so a
// refused line adds nothing.
int Input::AddBOMComponent(const char* line) {
  std::vector<std::u16string> f = Fields(line, 9);
  Component c;
  c.POSTP = f[0];
  // The match is exact: "l" or "L " is refused.
  const bool material = c.POSTP == u"L", document = c.POSTP == u"D";
  if (!material && !document) return -1;
  if (material && f[2].empty()) return -1;
  if (document && (f[3].empty() || f[4].empty())) return -1;
  if (material && Comma(f[8]).empty()) return -1;
  c.POSNR = Cut(f[1], 4);
  c.IDNRK = Cut(f[2], 18);
  c.DOKNR = Cut(f[3], 25);
  c.DOKAR = Cut(f[4], 3);
  // Defaults are for documents alone; a material with these fields empty keeps them empty.
  c.DOKTL = document && f[5].empty() ? u"000" : Cut(f[5], 3);
  c.DOKVR = document && f[6].empty() ? u"00" : Cut(f[6], 3);
  c.MENGE = Number(Comma(f[7]));
  c.MEINS = document && f[8].empty() ? u"ZR" : Cut(Comma(f[8]), 3);
  components.push_back(c);
  return 0;
}

Node MaterialParam(const Material& m) {
  Node header{"MATERIAL", "", {}};
  header.children = {Leaf("TPINT", "VQK"),
                     Leaf("IDCLA", Wire(m.IDCLA)),
                     Leaf("MATNR", Wire(m.MATNR)),
                     Leaf("MAKTX_IT", Wire(m.MAKTX_IT)),
                     Leaf("MAKTX_EN", Wire(m.MAKTX_EN)),
                     Leaf("MEINS", Wire(m.MEINS)),
                     Leaf("PESOKG", Fixed(m.PESOKG, 3)),
                     Leaf("PRZPIAN", Fixed(m.PRZPIAN, 2))};
  static const char* const kPhases[8] = {"TPR", "ASV", "IME", "COL", "IMI", "FIN", "ASB", "CQE"};
  Node routing{"ROUTING", "", {}};
  // A phase is listed only if its time reads as non-zero, so "0,00", held as "0.00", is left out,
  // and so is "abc". The text itself is sent, not the number: "1.5h" goes out whole.
  for (std::size_t i = 0; i < 8; ++i)
    if (Number(m.ZTEMPO[i]) != 0)
      routing.children.push_back({"item", "", {Leaf("ZFASE", kPhases[i]), Leaf("ZTEMPO", Wire(m.ZTEMPO[i]))}});
  return {"I_MATERIAL", "", {header, Node{"VENDOR", "", {}}, routing}};
}

// HEAD and COMP are present even without components, when COMP is just empty. Only the quantity is
// formatted: 2.5 becomes "2.500", and 0 becomes an empty text.
Node BomParam(const Input& in) {
  Node head{"HEAD", "", {Leaf("TPINT", "VQK"), Leaf("IDCLA", Wire(in.headIdcla)), Leaf("MATNR", Wire(in.headMatnr))}};
  Node comp{"COMP", "", {}};
  for (const Component& c : in.components)
    comp.children.push_back(
        {"item",
         "",
         {Leaf("POSTP", Wire(c.POSTP)), Leaf("POSNR", Wire(c.POSNR)), Leaf("IDNRK", Wire(c.IDNRK)),
          Leaf("DOKNR", Wire(c.DOKNR)), Leaf("DOKAR", Wire(c.DOKAR)), Leaf("DOKTL", Wire(c.DOKTL)),
          Leaf("DOKVR", Wire(c.DOKVR)), Leaf("MENGE", Fixed(c.MENGE, 3)), Leaf("MEINS", Wire(c.MEINS))}});
  return {"I_BOM", "", {head, comp}};
}

// Searches the whole subtree, as one bad text anywhere is enough for the request to be refused.
// Text that is not valid UTF-8 counts as bad as well.
bool OnlyXmlChars(const Node& node) {
  std::vector<char32_t> cps;
  if (!utforacle::DecodeUtf8(node.text, &cps)) return false;
  for (char32_t c : cps)
    if (!utforacle::IsXmlChar(c)) return false;
  for (const Node& child : node.children)
    if (!OnlyXmlChars(child)) return false;
  return true;
}

// Depth first, and stops at the first mismatch; empty means equal. Children are compared by
// position, so their order counts. The path grows with each level, as in "/I_BOM/HEAD/MATNR".
std::string Difference(const Node& want, const Node& got, const std::string& path) {
  const std::string here = path + "/" + want.name;
  if (want.name != got.name) return here + ": element " + got.name + " in its place";
  if (want.text != got.text)
    return here + ": text \"" + fuzzcheck::Show(got.text) + "\" instead of \"" + fuzzcheck::Show(want.text) + "\"";
  // Must precede the loop, which uses want's count to index got's children.
  if (want.children.size() != got.children.size())
    return here + ": " + std::to_string(got.children.size()) + " children instead of " +
           std::to_string(want.children.size());
  for (std::size_t i = 0; i < want.children.size(); ++i) {
    const std::string d = Difference(want.children[i], got.children[i], here);
    if (!d.empty()) return d;
  }
  return {};
}

}  // namespace inputmodel
