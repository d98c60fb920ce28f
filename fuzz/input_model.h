// A reference model of the three input calls for the input fuzz target,
// written from the rules of the input lines (fields cut at every ";", the
// required fields, the cuts, the degree sign, the decimal comma, the
// component categories and their defaults) rather than from the code, and
// the XML trees the two payloads must parse to.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace inputmodel {

struct Material {
  std::u16string IDCLA, MATNR, MAKTX_IT, MAKTX_EN, MEINS, eighthField;
  double PESOKG = 0, PRZPIAN = 0;
  std::array<std::u16string, 8> ZTEMPO;
};

struct Component {
  std::u16string POSTP, POSNR, IDNRK, DOKNR, DOKAR, DOKTL, DOKVR, MEINS;
  double MENGE = 0;
};

// What the library must hold after a sequence of input calls.
struct Input {
  Material material;  // MATNR is empty until a line is accepted
  std::u16string headMatnr, headIdcla;
  std::vector<Component> components;

  // Each returns what the export must return; a null line is allowed.
  int AddMaterial(const char* line);
  int SetBOMMaterial(const char* line);
  int AddBOMComponent(const char* line);
};

// An element as a receiver parses it: its name, the text directly inside it
// (UTF-8) and its child elements in order.
struct Node {
  std::string name;
  std::string text;
  std::vector<Node> children;
};

// The I_MATERIAL and I_BOM parameter elements the model's input must give,
// with every text as it goes on the wire (UTF-8).
Node MaterialParam(const Material& m);
Node BomParam(const Input& in);

// Whether every text of the tree is one that XML can carry.
bool OnlyXmlChars(const Node& node);

// The first difference between two trees, or "" when they are equal.
std::string Difference(const Node& want, const Node& got, const std::string& path = "");

}  // namespace inputmodel
