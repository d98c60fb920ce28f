// Turns fuzz bytes into mostly well-formed XML built from pieces that sit
// on the edges of the fast reader's subset (namespace declarations and their
// scopes, references, line ends, CDATA, comments, odd bytes), so that the
// differential check also sees many texts the fast reader accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xmlgen {

// XML content: elements, text, references, comments, CDATA.
inline std::string Generate(const uint8_t* data, std::size_t size) {
  // Mostly names bound in the fuzz target's scope (p, urn, soapenv), some
  // bound only by attributes below (q, r), a few never.
  static const char* const kNames[] = {"a", "p:b", "urn:item", "soapenv:Envelope", "d.e-f_1", "p:a", "b", "E",
                                       "_", "a1", "ET_RETURN", "q:c", "r:s", "n0:Z_RESPONSE", "xml:x", "xmlns:z",
                                       // about the 16 bytes the fast reader reads a short element from
                                       "MESSAGE_V1_LON", "MESSAGE_V1_LONG", "LOG_MSG_NO_LONG1", "p:PARAMETER_EXTRA"};
  static const char* const kAttributes[] = {
      " xmlns:p=\"urn:p\"", " xmlns:q=\"http://q.example:8080/x/\"", " xmlns=\"urn:d\"", " xmlns=\"\"",
      " p:x=\"1\"", " q:x='2'", " x=\"v\"", " x='\"'", " xmlns:p=\"\"", " xml:lang=\"en\"", " xmlns:p=\"urn:q\"",
      " xmlns:r=\"urn:p\"", " r:x=\"3\"", " y=\"a\tb\"", " y=\"&amp;\"", " z = \"\xC3\xA4\"", " xmlns:q=\"q\"",
      " xmlns:xml=\"urn:x\"", " xmlns:s=\"http://www.w3.org/XML/1998/namespace\"", " xmlns:t=\"urn:a b\"",
      " w=\"<\"", " v='>'", "\r\nu=\"1\"", " xmlns:urn=\"urn:other\"", " xmlns=\"http://d.example/\""};
  // Pieces the fast reader takes, and pieces on or beyond its edges.
  static const char* const kPlain[] = {
      "t", " ", "\r\n", "\r", "\n", "\t", "&amp;", "&lt;&gt;&quot;&apos;", "&#13;", "&#xD;", "&#x10FFFF;", "&#65;",
      "]]", "]", ">", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x7F", "<!--c-->", "<!-- - -->", "<!---->",
      "<![CDATA[x]]>", "<![CDATA[\r\n]]]]>", "<![CDATA[<&>\r]]>", "x y", "0.25", "\xEF\xB7\x90",
      "Wood screw 4x40"};
  static const char* const kEdges[] = {
      "&#0;", "&#xD800;", "&#X41;", "&nbsp;", "]]>", "x]]]>", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xC0\xAF", "\x01",
      "<!-- -- -->", "<!-- --->", "<?pi x?>", "&", "<", "\xEF\xBB\xBF", "<![CDATA[x", "<!DOCTYPE a>", "\xC3", "&#x110000;"};
  std::string out;
  std::vector<std::string> open;
  auto pick = [](const auto& list, unsigned i) { return list[i % (sizeof list / sizeof list[0])]; };
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned op = data[i] & 7;
    const unsigned arg = data[i] >> 3;
    switch (op) {
      case 0:
      case 1: {
        const std::string name = pick(kNames, arg);
        out += "<" + name;
        // Following bytes with the top bit set add attributes.
        while (i + 1 < size && (data[i + 1] & 0x80) != 0) out += pick(kAttributes, data[++i] & 0x7F);
        if (op == 1 && (arg & 1) != 0) {
          out += "/>";
        } else {
          out += ">";
          open.push_back(name);
        }
        break;
      }
      case 2:
      case 3:
        if (!open.empty()) {
          out += "</" + open.back() + (arg == 1 ? " >" : ">");
          open.pop_back();
        }
        break;
      case 4:
      case 5:
        out += pick(kPlain, arg + op * 32);
        break;
      case 6:
        out += arg < 4 ? pick(kEdges, static_cast<unsigned>(i * 4 + arg)) : pick(kPlain, arg);
        break;
      default:
        if (arg == 0 && i + 1 < size) {
          out += static_cast<char>(data[++i]);
        } else if (arg == 1) {
          out += "</" + std::string(pick(kNames, data[i] + i)) + ">";
          if (!open.empty()) open.pop_back();
        } else {
          out += pick(kPlain, arg);
        }
        break;
    }
  }
  while (!open.empty()) {
    out += "</" + open.back() + ">";
    open.pop_back();
  }
  return out;
}

// A document: a prolog and an epilog picked by the first byte, and between
// them the content of the rest in an element declaring the prefixes.
inline std::string GenerateDocument(const uint8_t* data, std::size_t size) {
  static const char* const kProlog[] = {
      "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
      "<?xml version=\"1.1\"?>", "<!-- prolog -->", " \r\n", "<!DOCTYPE a>", "\xEF\xBB\xBF",
      "<?xml version=\"1.0\"encoding=\"UTF-8\"?>", "", "", "", ""};

  if (size == 0) return {};
  auto pick = [](const auto& list, unsigned i) { return list[i % (sizeof list / sizeof list[0])]; };
  static const char* const kEpilog[] = {"", "\r\n", "<!-- epilog -->", " <!---->\n", "<?pi?>", "x"};
  return std::string(pick(kProlog, data[0])) +
         "<r xmlns:p=\"urn:p\" xmlns:urn=\"urn:sap-com:document:sap:rfc:functions\" "
         "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">" +
         Generate(data + 1, size - 1) + "</r>" + pick(kEpilog, data[0] >> 4);
}

}  // namespace xmlgen
