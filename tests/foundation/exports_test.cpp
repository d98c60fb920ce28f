// The built libvantrel.so defines exactly the eight exports of the linker
// version script in its dynamic symbol table, and the Windows .def file gives
// the same names ordinals 1 to 8 in ASCII order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, which the callers' expectations then report
// as missing content.
std::string ReadAll(const char* path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The names of the version script's "global:" section.
std::set<std::string> MapNames() {
  const std::string map = ReadAll(VANTREL_MAP);
  const std::size_t global = map.find("global:");
  const std::size_t local = map.find("local:");
  EXPECT_NE(global, std::string::npos);
  EXPECT_NE(local, std::string::npos);
  // Takes the text between the two labels; 7 is the length of "global:". From "global: SendBOM;
  // local: *;" the pattern below then finds just SendBOM.
  const std::string section = map.substr(global + 7, local - global - 7);
  std::set<std::string> names;
  const std::regex name(R"(([A-Za-z_][A-Za-z0-9_]*)\s*;)");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), name); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

// Runs nm through the shell and takes the last field of each output line as a name. Standard error
// is merged in, so a message from nm also ends up in the set and makes the comparison fail
// visibly, besides the check of the exit status.
std::set<std::string> DefinedDynamicSymbols(const char* library) {
  const std::string command = std::string(NM_PROGRAM) + " -D --defined-only '" + library + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::set<std::string> names;
  if (pipe == nullptr) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string part; fields >> part;) parts.push_back(part);
    if (!parts.empty()) names.insert(parts.back());  // "address type name"
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return names;
}

TEST(LibraryExports, DefinesExactlyTheEightExports) {
  const std::set<std::string> expected{"AddBOMComponent", "AddMaterial", "BOM_GetResponsePackage", "ClearBOMInput",
                                       "ClearMaterialInput", "SendBOM", "SendMaterial", "SetBOMMaterial"};
  // Both sets are compared for equality, so an extra name fails just as a lacking one does, in the
  // script as well as in the built library.
  EXPECT_EQ(MapNames(), expected) << "the version script and the external interface disagree";
  EXPECT_EQ(DefinedDynamicSymbols(VANTREL_LIB), expected);
}

TEST(LibraryExports, DefFileGivesOrdinalsInAsciiOrder) {
  std::istringstream def(ReadAll(VANTREL_DEF));
  std::vector<std::string> names;
  // Matches whole lines such as "SendBOM @6", with blanks or a CR at the end allowed. Lines of
  // another shape, such as a bare EXPORTS, are skipped.
  const std::regex entry(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+@(\d+)\s*$)");
  for (std::string line; std::getline(def, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, entry)) continue;
    // Ties each ordinal to the entry's position: the third matching line must carry @3, so gaps,
    // duplicates and swapped numbers all fail.
    EXPECT_EQ(std::stoul(m[2]), names.size() + 1) << line;
    names.push_back(m[1]);
  }
  const std::set<std::string> mapNames = MapNames();
  EXPECT_EQ(names, std::vector<std::string>(mapNames.begin(), mapNames.end()));  // a set iterates in ASCII order
}

}  // namespace
