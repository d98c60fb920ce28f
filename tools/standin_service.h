// What the stand-in answers to one HTTP request: routing to the two SAP
// services, Basic authentication, the request checks and the SAP answer.
// Free of any network code, so the answer depends on the request alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/standin_options.h"

namespace standin {

struct Received {
  std::string method;
  std::string path;           // without the query
  std::string authorization;  // the Authorization header, or empty
  std::string body;
};

struct Answer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
  // For the stand-in's own report of the request:
  std::string user;      // the Basic user given, or empty
  std::string function;  // the function element, or empty when not read
  std::string summary;   // one line: what the answer says
};

Answer AnswerRequest(const Options& options, const Received& request);

}  // namespace standin
