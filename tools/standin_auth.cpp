// Decoding of "Basic" credentials (RFC 7617): the scheme name is compared
// without regard to case, the token is strict base64 with padding.
#include "tools/standin_auth.h"

#include <cctype>

namespace standin {

namespace {

// Returns -1 for a character outside the alphabet, "=" included, so padding has to be handled
// before this is called.
int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// On false, out may already hold the bytes of earlier groups; use it only after true.
bool DecodeBase64(const std::string& in, std::string& out) {
  if (in.empty() || in.size() % 4 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < in.size(); i += 4) {
    const bool last = i + 4 == in.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const unsigned char c = static_cast<unsigned char>(in[i + k]);
      // Padding counts only in the last two places of the last group; an "=" anywhere else falls
      // through to Base64Value and is refused.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) return false;  // data after "="
      v[k] = Base64Value(c);
      if (v[k] < 0) return false;
    }
    // Four 6-bit values make 24 bits, cut into three bytes: "YTpi" is 24, 19, 41, 34, or 0x613A62,
    // which is "a:b". Each "=" drops one byte from the end, so "YTo=" gives "a:".
    const unsigned bits = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    out.push_back(static_cast<char>((bits >> 16) & 0xFF));
    if (padding < 2) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(bits & 0xFF));
  }
  return true;
}

bool StartsWithBasic(const std::string& s) {
  static const char kScheme[] = "basic";
  // sizeof counts the terminating zero, so the minimum is 6 characters and index 5, read below for
  // the blank, exists.
  if (s.size() < sizeof kScheme) return false;  // scheme and at least one blank
  for (std::size_t i = 0; i + 1 < sizeof kScheme; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != kScheme[i]) return false;
  return s[sizeof kScheme - 1] == ' ';
}

}  // namespace

BasicCredentials ParseBasicAuthorization(const std::string& headerValue) {
  BasicCredentials result;
  if (!StartsWithBasic(headerValue)) return result;
  // The search starts at index 5, the first blank, so several blanks before the token are
  // accepted; a header with nothing but blanks there has no credentials.
  std::size_t begin = headerValue.find_first_not_of(' ', sizeof("basic") - 1);
  if (begin == std::string::npos) return result;
  std::size_t end = headerValue.find_last_not_of(' ');
  std::string decoded;
  if (!DecodeBase64(headerValue.substr(begin, end + 1 - begin), decoded)) return result;
  // The first colon splits the text, so a password may hold colons: "u:a:b" gives user "u" and
  // password "a:b". An empty password still counts as present.
  const std::size_t colon = decoded.find(':');
  if (colon == std::string::npos) return result;
  result.present = true;
  result.user = decoded.substr(0, colon);
  result.password = decoded.substr(colon + 1);
  return result;
}

}  // namespace standin
