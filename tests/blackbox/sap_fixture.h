// A fixture for black-box tests: a local SAP-like server, a temporary current
// directory whose wbs.txt points both services at it, and the library loaded
// from there. Answers are SAP srt-style packets unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loaded_library.h"
#include "tests/support/local_server.h"
#include "tests/support/temp_dir.h"

namespace blackbox {

inline constexpr std::size_t kBuf = 67072;
inline constexpr char kUser[] = "alice";
inline constexpr char kPassword[] = "s3cret-Pw";
inline constexpr char kMaterialPath[] = "/sap/material";
inline constexpr char kBomPath[] = "/sap/bom";

struct ReturnItem {
  std::string type, id, number, message;
};

// An answer in SAP's own style: no declaration, soap-env and n0 prefixes.
std::string SapAnswer(const std::string& element, const std::vector<ReturnItem>& items);
std::string SapFault(const std::string& code, const std::string& text);

class SapFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the library (after the test has chosen the wbs.txt content).
  void Load(const std::string& wbs);
  std::string DefaultWbs() const;

  // The next answers of the server (status, body); the last one repeats.
  void Answer(int status, const std::string& body, const std::string& contentType = "text/xml; charset=utf-8");

  int SendMaterial() { return lib_->SendMaterial(packet_.data(), line_.data()); }
  int SendBOM() { return lib_->SendBOM(packet_.data(), line_.data()); }
  int Preview() { return lib_->BOM_GetResponsePackage(packet_.data()); }
  std::string Packet() const { return packet_.data(); }
  std::string Line() const { return line_.data(); }

  std::unique_ptr<testing_support::TempCurrentDir> dir_;
  std::unique_ptr<testing_support::LocalServer> server_;
  std::unique_ptr<testing_support::LoadedLibrary> lib_;
  std::vector<char> packet_ = std::vector<char>(kBuf, '\x7f');
  std::vector<char> line_ = std::vector<char>(kBuf, '\x7f');

 private:
  std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::string contentType_;
};

// Occurrences of `needle` in `text`.
std::size_t Count(const std::string& text, const std::string& needle);

}  // namespace blackbox
