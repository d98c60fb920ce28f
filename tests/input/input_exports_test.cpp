// The five input exports of the built library, loaded with dlopen as a host
// loads it: which lines are accepted (0) and which refused (-1). What the
// accepted lines store is checked in the unit tests over the same code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/thread_locale.h"
#include "tests/support/loaded_library.h"
#include "tests/support/temp_dir.h"

namespace {

// Only return values can be seen through the loaded library, so these tests check acceptance
// alone. The library is loaded after the temporary folder is set up and released before it, so the
// folder outlasts every call.
class InputExports : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<testing_support::TempCurrentDir>();
    lib_ = std::make_unique<testing_support::LoadedLibrary>(VANTREL_LIB);
  }
  void TearDown() override {
    lib_.reset();
    dir_.reset();
  }

  std::unique_ptr<testing_support::TempCurrentDir> dir_;
  std::unique_ptr<testing_support::LoadedLibrary> lib_;
};

struct LineCase {
  const char* line;
  int result;
};

// Building a std::string from a null pointer is undefined, so the null case needs its own text in
// failure messages.
std::string Show(const char* line) { return line != nullptr ? '"' + std::string(line) + '"' : "(null)"; }

// Required means not empty: blanks count as content, so " ; ; " passes, while "A;B" fails because
// its missing third field is taken as empty. Fields beyond the known ones, such as the 17th and
// 18th, are ignored.
TEST_F(InputExports, AddMaterialAcceptsLinesWithTheThreeRequiredFields) {
  const LineCase cases[] = {
      {"A;B;C", 0},
      {"K1;M1;Pump;Pompa;K,G;1,250;-5;eighth;0,5;;;0,75;;2;;9 min;17th;18th", 0},
      {"ABCDEFG;ABCDEFGHIJKLMNOPQRST;descriptiondescriptiondescriptiondescription", 0},  // cut, not refused
      {" ; ; ", 0},
      {"A;B;C;;;abc;xyz", 0},  // unreadable numbers are 0
      {"A;;C", -1},
      {";B;C", -1},
      {"A;B", -1},
      {"A;B;", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const LineCase& c : cases) EXPECT_EQ(lib_->AddMaterial(c.line), c.result) << Show(c.line);
}

TEST_F(InputExports, AddMaterialTakesTheDegreeSignInTheThreadsCodePage) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    ThreadLocale host(locale);
    EXPECT_EQ(lib_->AddMaterial("K;M;\xB0"), 0) << locale;  // a lone byte: U+00B0, or invalid UTF-8
    // The literal is split before C because a hex escape takes in every hex digit that follows,
    // and C is one.
    EXPECT_EQ(lib_->AddMaterial("K;M;\xC2\xB0;\xC2\xB0" "C"), 0) << locale;
  }
}

TEST_F(InputExports, RefusedMaterialLineKeepsTheRecordAndTheLibraryUsable) {
  ASSERT_EQ(lib_->AddMaterial("K1;M1;Pump"), 0);
  EXPECT_EQ(lib_->AddMaterial("K1;;Pump"), -1);
  EXPECT_EQ(lib_->ClearMaterialInput(), 0);
  // The second call finds nothing left to clear and must still succeed.
  EXPECT_EQ(lib_->ClearMaterialInput(), 0);
  EXPECT_EQ(lib_->AddMaterial("K2;M2;Pump"), 0);
}

// Which fields are required depends on the first one: IDNRK and MEINS for L, DOKNR and DOKAR for
// D. "D;10;;DOC" is refused because the line ends before DOKAR. A lone comma is enough for MEINS,
// since it becomes a point and is not empty.
TEST_F(InputExports, AddBomComponentFollowsTheCategoryRules) {
  const LineCase cases[] = {
      {"L;0010;C7;;;;;2,5;ST", 0},
      {"D;;;DOC1;DRW;;;;", 0},
      {"D;1;X;DOC;DRW;1;2;3;KG;tenth", 0},
      {"L;00010;ABCDEFGHIJKLMNOPQRST;;;;;1.234,5;ABCD", 0},
      {"L;10;C;;;;;abc;,", 0},
      {"l;10;C7;;;;;1;PC", -1},
      {" L;10;C7;;;;;1;PC", -1},
      {"L ;10;C7;;;;;1;PC", -1},
      {"X;10;C7;;;;;1;PC", -1},
      {"L;10;;;;;;1;PC", -1},
      {"L;10;C7;;;;;1;", -1},
      {"D;10;;;DRW", -1},
      {"D;10;;DOC", -1},
      {"L;10;C7", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const LineCase& c : cases) EXPECT_EQ(lib_->AddBOMComponent(c.line), c.result) << Show(c.line);
}

TEST_F(InputExports, HeadAndClearCallsAlwaysReturnZero) {
  // The cast gives nullptr the type of the other entries; a braced list of mixed types could not
  // be deduced.
  for (const char* line : {"M1;K1", "M1", ";K1", "", static_cast<const char*>(nullptr), "M;K;third"})
    EXPECT_EQ(lib_->SetBOMMaterial(line), 0) << Show(line);
  EXPECT_EQ(lib_->ClearBOMInput(), 0);
  EXPECT_EQ(lib_->ClearBOMInput(), 0);
  EXPECT_EQ(lib_->ClearMaterialInput(), 0);
}

TEST_F(InputExports, LongLinesAreTakenWhole) {
  // Two fields of 1,048,576 characters each, far beyond what is stored of them but well below the
  // length bound of one gigabyte. Length alone must not cause a refusal, and MEINS must still be
  // found behind the first long field.
  const std::string line = "L;10;" + std::string(1 << 20, 'C') + ";;;;;1;" + std::string(1 << 20, 'U');
  EXPECT_EQ(lib_->AddBOMComponent(line.c_str()), 0);
  // Here the tail is a million separators, which only open surplus empty fields.
  const std::string material = "K;M;" + std::string(1 << 20, 'D') + ";" + std::string(1 << 20, ';');
  EXPECT_EQ(lib_->AddMaterial(material.c_str()), 0);
}

}  // namespace
