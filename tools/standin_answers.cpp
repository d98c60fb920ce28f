// Builds the answer texts. The envelope is written as one line with nothing
// between the elements, the way the srt runtime writes it; every BAPIRET2
// field is present, in dictionary order, empty ones self-closing.
#include "tools/standin_answers.h"

namespace standin {

namespace {

// Leaves Envelope and Body open; kEnvelopeClose ends them in reverse order, so a change to one
// needs the matching change in the other.
const char kEnvelopeOpen[] =
    "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<soap-env:Header/><soap-env:Body>";
const char kEnvelopeClose[] = "</soap-env:Body></soap-env:Envelope>";

// The value is escaped here, so callers pass raw text; escaping it beforehand would double the
// entities. The name is written as it is and must be a valid element name.
std::string Field(const char* name, const std::string& value) {
  if (value.empty()) return std::string("<") + name + "/>";
  return std::string("<") + name + ">" + XmlEscape(value) + "</" + name + ">";
}

}  // namespace

std::string XmlEscape(const std::string& text) {
  // A single pass over the input never revisits what it appended, so the ampersand of an inserted
  // entity is not escaped again. Bytes of multi-byte UTF-8 characters match no case and pass
  // through unchanged.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The client is joined as text, so leading zeros survive: "001" gives "FAKCLNT001".
std::string SystemName(const std::string& client) { return "FAKCLNT" + client; }

std::string ReturnEnvelope(const std::string& answerElement, const ReturnItem& item, const std::string& client) {
  // The order of these calls is the order of the elements in the answer, so a new field has to go
  // in at its dictionary position.
  std::string row = "<item>";
  row += Field("TYPE", item.type);
  row += Field("ID", item.id);
  row += Field("NUMBER", item.number);
  row += Field("MESSAGE", item.message);
  row += Field("LOG_NO", "");
  row += Field("LOG_MSG_NO", "000000");
  row += Field("MESSAGE_V1", item.messageV1);
  row += Field("MESSAGE_V2", "");
  row += Field("MESSAGE_V3", "");
  row += Field("MESSAGE_V4", "");
  row += Field("PARAMETER", item.parameter);
  row += Field("ROW", "0");
  row += Field("FIELD", item.field);
  row += Field("SYSTEM", SystemName(client));
  row += "</item>";
  // The n0 prefix is bound on the answer element alone and no default namespace is declared, so
  // ET_RETURN and its fields are in no namespace. answerElement is written unescaped in both the
  // start and the end tag.
  return std::string(kEnvelopeOpen) + "<n0:" + answerElement +
         " xmlns:n0=\"urn:sap-com:document:sap:rfc:functions\"><ET_RETURN>" + row +
         "</ET_RETURN></n0:" + answerElement + ">" + kEnvelopeClose;
}

// The fault string is escaped here, so it may quote names or parser messages that contain markup
// characters.
std::string ClientFaultEnvelope(const std::string& faultString) {
  return std::string(kEnvelopeOpen) +
         "<soap-env:Fault><faultcode>soap-env:Client</faultcode><faultstring xml:lang=\"en\">" +
         XmlEscape(faultString) + "</faultstring><detail/></soap-env:Fault>" + kEnvelopeClose;
}

std::string LogonErrorPage() {
  return "<html><head><title>Logon Error Message</title></head><body><h1>Logon failed</h1></body></html>";
}

// The path is escaped so that an angle bracket in it shows as text instead of opening a tag.
std::string NotFoundPage(const std::string& path) {
  return "<html><head><title>404 Resource not found</title></head><body><h1>404 Resource not found</h1>"
         "<p>No service is registered at " +
         XmlEscape(path) + "</p></body></html>";
}

std::string MethodNotAllowedPage(const std::string& method) {
  return "<html><head><title>405 Method Not Allowed</title></head><body><h1>405 Method Not Allowed</h1>"
         "<p>The service takes POST, not " +
         XmlEscape(method) + ".</p></body></html>";
}

}  // namespace standin
