// The shapes follow the function modules' structures: fields in dictionary
// order, tables as repeated "item" rows, every element unqualified. Empty
// tables are allowed; every field of a structure must be present.
#include "tools/standin_shapes.h"

namespace standin {

namespace {

// Describes the accepted element trees as nested Shape values and walks a parsed libxml2 element
// alongside them. CheckShape enters at CheckAt, which tests the namespace and branches on the
// kind; CheckStructure calls CheckAt again for its fields, and CheckTable hands its rows to
// CheckStructure. The path string grows with each level, as in I_MATERIAL/VENDOR/item[2]/LIFNR, so
// a message can name the exact place. The walk ends at the first mismatch, and the tree is only
// read.
Shape FieldOf(const char* name) { return Shape{name, Shape::Kind::Field, {}}; }

std::vector<Shape> Fields(std::initializer_list<const char*> names) {
  std::vector<Shape> fields;
  for (const char* n : names) fields.push_back(FieldOf(n));
  return fields;
}

// libxml2 keeps a declared prefix out of the name, so a prefixed MATNR also yields "MATNR";
// CheckNamespace has to catch that case.
std::string Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// Blank means the four XML white space characters only; a no-break space counts as text. Missing
// content is blank too.
bool IsBlank(const xmlNode* textNode) {
  const xmlChar* p = textNode->content;
  if (p == nullptr) return true;
  for (; *p != 0; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
  return true;
}

bool CheckNamespace(const xmlNode* element, const std::string& path, std::string& problem) {
  // A default xmlns on an ancestor also sets ns, so an element without a prefix can fail here.
  if (element->ns == nullptr) return true;
  problem = path + " must be in no namespace, but is in \"" +
            (element->ns->href ? reinterpret_cast<const char*>(element->ns->href) : "") + "\"";
  return false;
}

// Element children of `element`; false when it holds text or other content
// that only a field may hold.
bool ElementChildren(const xmlNode* element, const std::string& path, std::vector<const xmlNode*>& out,
                     bool textAllowed, std::string& problem) {
  // Appends in document order. After a false return, `out` may hold the children found so far.
  for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
    switch (c->type) {
      case XML_ELEMENT_NODE:
        out.push_back(c);
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        // Indentation between elements passes; CDATA is judged like plain text.
        if (!textAllowed && !IsBlank(c)) {
          problem = path + " holds text outside its fields";
          return false;
        }
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      // Entity references that the parser left unexpanded end up here, even inside a field.
      default:
        problem = path + " holds content of an unexpected kind";
        return false;
    }
  }
  return true;
}

// Declared ahead because CheckStructure and CheckAt call each other.
bool CheckAt(const xmlNode* element, const Shape& shape, const std::string& path, std::string& problem);

bool CheckStructure(const xmlNode* element, const std::vector<Shape>& fields, const std::string& path,
                    std::string& problem) {
  std::vector<const xmlNode*> children;
  if (!ElementChildren(element, path, children, false, problem)) return false;
  // Index of the field expected next. Each child must match it, so order, gaps and duplicates need
  // no separate tests: in HEAD, TPINT followed by MATNR gives "expected element IDCLA, found
  // MATNR", and a second TPINT fails the same way.
  std::size_t i = 0;
  for (const xmlNode* child : children) {
    const std::string name = Name(child);
    // Must come before fields[i] is read, since a surplus child would index past the end.
    if (i >= fields.size()) {
      problem = path + ": unexpected element " + name + (fields.empty() ? "" : " after " + fields.back().name);
      return false;
    }
    if (name != fields[i].name) {
      problem = path + ": expected element " + fields[i].name + ", found " + name;
      return false;
    }
    if (!CheckAt(child, fields[i], path + "/" + name, problem)) return false;
    ++i;
  }
  // The children ran out early: HEAD with only TPINT and IDCLA leaves i at 2 of 3, and MATNR is
  // reported.
  if (i < fields.size()) {
    problem = path + ": element " + fields[i].name + " is missing";
    return false;
  }
  return true;
}

bool CheckTable(const xmlNode* element, const std::vector<Shape>& rowFields, const std::string& path,
                std::string& problem) {
  std::vector<const xmlNode*> rows;
  if (!ElementChildren(element, path, rows, false, problem)) return false;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    // Rows are numbered from 1 in messages, as in XPath.
    const std::string rowPath = path + "/item[" + std::to_string(n + 1) + "]";
    if (Name(rows[n]) != "item") {
      problem = path + ": expected a row element item, found " + Name(rows[n]);
      return false;
    }
    // Rows go straight to CheckStructure and bypass CheckAt, so their namespace has to be checked
    // here.
    if (!CheckNamespace(rows[n], rowPath, problem)) return false;
    if (!CheckStructure(rows[n], rowFields, rowPath, problem)) return false;
  }
  return true;
}

bool CheckAt(const xmlNode* element, const Shape& shape, const std::string& path, std::string& problem) {
  if (!CheckNamespace(element, path, problem)) return false;
  switch (shape.kind) {
    case Shape::Kind::Field: {
      std::vector<const xmlNode*> children;
      // Text is accepted without looking at its value, so an empty field passes.
      if (!ElementChildren(element, path, children, true, problem)) return false;
      if (!children.empty()) {
        problem = path + " must hold text, not the element " + Name(children.front());
        return false;
      }
      return true;
    }
    case Shape::Kind::Structure:
      return CheckStructure(element, shape.fields, path, problem);
    case Shape::Kind::Table:
      return CheckTable(element, shape.fields, path, problem);
  }
  // Reached only if kind holds none of the three enumerators.
  return false;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. Initialization of a local static is thread-safe.
const Shape& MaterialParameterShape() {
  static const Shape shape{
      "I_MATERIAL",
      Shape::Kind::Structure,
      {
          Shape{"MATERIAL", Shape::Kind::Structure,
                Fields({"TPINT", "IDCLA", "MATNR", "MAKTX_IT", "MAKTX_EN", "MEINS", "PESOKG", "PRZPIAN"})},
          Shape{"VENDOR", Shape::Kind::Table,
                Fields({"LIFNR", "KBETR1", "KSTBM1", "KBETR2", "KSTBM2", "KBETR3", "KSTBM3", "KBETR4", "KSTBM4",
                        "KBETR5", "KSTBM5", "KBETR6", "KSTBM6"})},
          Shape{"ROUTING", Shape::Kind::Table, Fields({"ZFASE", "ZTEMPO"})},
      }};
  return shape;
}

const Shape& BomParameterShape() {
  static const Shape shape{
      "I_BOM",
      Shape::Kind::Structure,
      {
          Shape{"HEAD", Shape::Kind::Structure, Fields({"TPINT", "IDCLA", "MATNR"})},
          Shape{"COMP", Shape::Kind::Table,
                Fields({"POSTP", "POSNR", "IDNRK", "DOKNR", "DOKAR", "DOKTL", "DOKVR", "MENGE", "MEINS"})},
      }};
  return shape;
}

// The name of the top element is not compared; the caller must pick the matching shape, whose name
// starts every path.
bool CheckShape(const xmlNode* element, const Shape& shape, std::string& problem) {
  return CheckAt(element, shape, shape.name, problem);
}

}  // namespace standin
