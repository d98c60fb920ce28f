// HTTP Basic authentication as the SAP ICF checks it: the credentials of an
// "Authorization: Basic ..." header against the stand-in's account.
#pragma once

#include <string>

namespace standin {

struct BasicCredentials {
  bool present = false;  // a well-formed Basic header was given
  std::string user;
  std::string password;
};

// Decodes an Authorization header value; anything but a well-formed
// "Basic base64(user:password)" gives present == false.
BasicCredentials ParseBasicAuthorization(const std::string& headerValue);

}  // namespace standin
