// Reads a built SOAP request the way a receiver does (libxml2, no network,
// no entity loading) and gives the parameter elements of its method element
// as trees of names and texts.
#pragma once

#include <string>
#include <vector>

#include "fuzz/input_model.h"

namespace fuzzrequest {

// `encoding` is the code page the request text is in (null: as declared).
// False, with `error` set, when the text is no well-formed SOAP request.
bool Parameters(const std::string& request, const char* encoding, std::vector<inputmodel::Node>& params,
                std::string& error);

}  // namespace fuzzrequest
