// The element structure that the two SAP functions accept in their import
// parameters I_MATERIAL and I_BOM, and a check of a parsed parameter
// against it (order, names, no namespaces, no stray text).
#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

namespace standin {

struct Shape {
  enum class Kind { Field, Structure, Table };
  std::string name;
  Kind kind = Kind::Field;
  // Structure: its fields in order. Table: the fields of each row "item".
  std::vector<Shape> fields;
};

const Shape& MaterialParameterShape();  // I_MATERIAL: MATERIAL, VENDOR, ROUTING
const Shape& BomParameterShape();       // I_BOM: HEAD, COMP

// True when `element` (named like `shape`) has the shape; otherwise false
// and `problem` names the first difference by its element path.
bool CheckShape(const xmlNode* element, const Shape& shape, std::string& problem);

}  // namespace standin
