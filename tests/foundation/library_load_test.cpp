// Loading and unloading the deliverable as a host does, with the kit double
// as its kit: the "wbs.txt" of the current directory at load time is the one
// read, and each of the two kit objects is created once at load and
// destroyed exactly once at unload. The double is opened first, globally,
// and stays open, so that its counters can be read after the unload.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "soapkit.h"
#include "tests/support/loaded_library.h"
#include "tests/support/temp_dir.h"
#include "vantrel.h"

namespace {

using testing_support::LoadedLibrary;
using testing_support::TempCurrentDir;

// The controls of the kit double, reached through dlsym.
class KitDouble {
 public:
  static KitDouble& Instance() {
    static KitDouble instance;  // never closed: the deliverable binds to it
    return instance;
  }

  void (*reset)() = nullptr;
  int (*created)() = nullptr;
  int (*destroyed)() = nullptr;
  int (*badDestroy)() = nullptr;
  void (*setGetText)(int, const char*) = nullptr;
  int (*lastSetText)(int, char*, int) = nullptr;
  int (*callCount)(int, int) = nullptr;

  // The text last set for a property, or "<never set>".
  std::string LastSet(int property) const {
    std::vector<char> buffer(8192);
    const int n = lastSetText(property, buffer.data(), static_cast<int>(buffer.size()));
    return n < 0 ? "<never set>" : std::string(buffer.data());
  }

 private:
  KitDouble() {
    void* handle = dlopen(KITDOUBLE_LIB, RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) throw std::runtime_error(std::string("dlopen of the kit double failed: ") + dlerror());
    Bind(handle, "kitdouble_reset", reset);
    Bind(handle, "kitdouble_created_count", created);
    Bind(handle, "kitdouble_destroyed_count", destroyed);
    Bind(handle, "kitdouble_bad_destroy_count", badDestroy);
    Bind(handle, "kitdouble_set_get_text", setGetText);
    Bind(handle, "kitdouble_last_set_text", lastSetText);
    Bind(handle, "kitdouble_call_count", callCount);
  }

  template <typename Fn>
  static void Bind(void* handle, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (fn == nullptr) throw std::runtime_error(std::string("kit double lacks ") + name);
  }
};

constexpr int kSet = 2;  // function numbers of kitdouble_call_count
constexpr int kDo = 4;

const std::string kAccountEmpty = "Error [Authorization]: Cannot authorize, user and/or password are empty!";

class LibraryLoad : public ::testing::Test {
 protected:
  void SetUp() override { ResetKit(); }

  // Forgets the double's record; a build then answers a fixed request text.
  static void ResetKit() {
    kit().reset();
    kit().setGetText(SOAPKIT_PROP_PACKET, "<built request/>");
  }

  static KitDouble& kit() { return KitDouble::Instance(); }

  // BOM_GetResponsePackage of a loaded library, as text.
  static std::string Preview(const LoadedLibrary& lib) {
    if (lib.BOM_GetResponsePackage == nullptr) return "<no export BOM_GetResponsePackage>";
    std::vector<char> buffer(VANTREL_BUFFER_SIZE, 'X');
    EXPECT_EQ(lib.BOM_GetResponsePackage(buffer.data()), 0);
    return std::string(buffer.data());
  }
};

TEST_F(LibraryLoad, ReadsTheSettingsFileOfTheCurrentDirectoryOnceAtLoad) {
  {
    TempCurrentDir dir;
    dir.WriteFile("wbs.txt",
                  "WS_USER=alice\r\nWS_PWD=secret\r\nWS_BOM_URL=http://127.0.0.1:9/bom\r\n"
                  "WS_BOM_METHOD=Z_TEST_BOM\r\nWS_METHOD_URI=urn:test\r\n");
    LoadedLibrary lib(VANTREL_KITDOUBLE_LIB);
    EXPECT_EQ(Preview(lib), "<built request/>");
    EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_URL), "http://127.0.0.1:9/bom");
    EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_USER), "alice");
    EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_METHOD), "Z_TEST_BOM");
    EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_METHOD_URI), "urn:test");

    // A change to the file while the library is loaded has no effect.
    dir.WriteFile("wbs.txt", "WS_USER=bob\nWS_PWD=other\nWS_BOM_URL=http://127.0.0.1:9/changed\n");
    EXPECT_EQ(Preview(lib), "<built request/>");
    EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_URL), "http://127.0.0.1:9/bom");
    EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_USER), "alice");
  }
  // The next load in another current directory reads that directory's file.
  TempCurrentDir other;
  other.WriteFile("wbs.txt", "WS_USER=carol\nWS_PWD=pw\n");
  LoadedLibrary lib(VANTREL_KITDOUBLE_LIB);
  EXPECT_EQ(Preview(lib), "<built request/>");
  EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_USER), "carol");
  EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_URL),
            "http://sap-gateway:8000/webserviceJXV/sap/bc/srt/rfc/sap/z_vqk_ws_document/223/z_vqk_ws_document/"
            "z_vqk_ws_document");
  EXPECT_EQ(kit().LastSet(SOAPKIT_PROP_METHOD), "Z_VQK_WS_DOCUMENT");
}

TEST_F(LibraryLoad, WithoutAnAccountEveryPreviewFailsAtAuthorizing) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no wbs.txt
  };
  const Case cases[] = {
      {"no settings file", nullptr},
      {"empty settings file", ""},
      {"user without password", "WS_USER=alice\n"},
      {"empty user", "WS_USER=\nWS_PWD=secret\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetKit();
    TempCurrentDir dir;
    if (c.file != nullptr) dir.WriteFile("wbs.txt", c.file);
    LoadedLibrary lib(VANTREL_KITDOUBLE_LIB);
    EXPECT_EQ(Preview(lib), kAccountEmpty);
    EXPECT_EQ(kit().callCount(kSet, -1), 0) << "no property may be set before the account check";
    EXPECT_EQ(kit().callCount(kDo, -1), 0);
  }
}

TEST_F(LibraryLoad, EachKitObjectIsCreatedOnceAndDestroyedOnce) {
  struct Case {
    const char* name;
    bool request;
  };
  for (const Case& c : {Case{"no request made", false}, Case{"after requests", true}}) {
    SCOPED_TRACE(c.name);
    ResetKit();
    TempCurrentDir dir;
    dir.WriteFile("wbs.txt", "WS_USER=alice\nWS_PWD=secret\n");
    {
      LoadedLibrary lib(VANTREL_KITDOUBLE_LIB);
      EXPECT_EQ(kit().created(), 2);
      EXPECT_EQ(kit().destroyed(), 0);
      if (c.request) {
        EXPECT_EQ(Preview(lib), "<built request/>");
        std::vector<char> packet(VANTREL_BUFFER_SIZE), result(VANTREL_BUFFER_SIZE);
        ASSERT_NE(lib.SendMaterial, nullptr);
        ASSERT_NE(lib.SendBOM, nullptr);
        lib.SendMaterial(packet.data(), result.data());
        lib.SendBOM(packet.data(), result.data());
        EXPECT_EQ(kit().callCount(kDo, SOAPKIT_DO_SEND_REQUEST), 2);
        EXPECT_EQ(kit().created(), 2) << "the managers reuse their kit objects";
      }
    }
    EXPECT_EQ(kit().created(), 2);
    EXPECT_EQ(kit().destroyed(), 2) << "the unload must destroy both kit objects";
    EXPECT_EQ(kit().badDestroy(), 0) << "no kit object may be destroyed twice";
  }
}

}  // namespace
