// One kit SOAP object: the numbered properties, the package being collected
// (namespaces and parameters added since the last build), the built request,
// the answer of the last send, and the texts handed out to the caller.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "answer.h"
#include "envelope.h"
#include "event_sink.h"
#include "http_client.h"
#include "kit_text.h"
#include "soapkit.h"
#include "xml_reader.h"

namespace soapkit {

inline constexpr long kDefaultConnectTimeoutMs = 10000;
inline constexpr long kDefaultTimeoutMs = 120000;
inline constexpr int64_t kDefaultMaxResponseBytes = int64_t{64} * 1024 * 1024;
// A request's storage up to this size is kept for the next build.
inline constexpr std::size_t kKeptRequestBytes = 64 * 1024;

class KitObject {
 public:
  KitObject(SOAP_EventSink sink, void* context);
  ~KitObject();
  KitObject(const KitObject&) = delete;
  KitObject& operator=(const KitObject&) = delete;

  int Set(int property, int index, const void* value, int length);
  char* Get(int property, int index, int* length);
  int Do(int method, int count, void** args, int* lengths);
  char* LastError();

  // True while a send is under way (an event sink is being called).
  bool busy() const { return busy_; }
  // A destroy asked for from inside an event sink is carried out once the
  // send that called the sink has returned.
  void RequestDestroy() {
    destroyRequested_ = true;
    events_.Silence();
  }
  bool destroyRequested() const { return destroyRequested_; }

  // Records a failure; the text is UTF-8 and must never hold the password.
  int Fail(int code, std::string text);

 private:
  int SetText(int property, std::string_view text);
  int SetInteger(int property, intptr_t value);
  const std::string* Stored(int property) const;  // a text property's value, null for others
  int AddNamespace(std::string prefix, std::string uri);
  int AddParam(const std::string& name, std::string value);
  int AppendToParam(const std::string& text);
  int Build();
  int Send();
  int Query();  // of the path in xpath_
  char* Hand(int property, const std::string& utf8, int* length);

  EventSink events_;  // before http_, which fires through it until destroyed

  // Properties, kept in UTF-8 (the CA file as the caller's bytes: a file name).
  std::string contentType_ = "text/xml";
  std::string method_;
  std::string methodUri_;
  std::string password_;
  std::string url_;
  std::string user_;
  std::string soapAction_;
  std::string caFile_;
  ValueFormat valueFormat_ = ValueFormat::Text;
  long connectTimeoutMs_ = kDefaultConnectTimeoutMs;
  long timeoutMs_ = kDefaultTimeoutMs;
  int64_t maxResponseBytes_ = kDefaultMaxResponseBytes;

  // The package being collected.
  std::vector<NamespaceDecl> namespaces_;
  std::vector<Param> params_;
  EnvelopeFrame frame_;  // of the last build

  // The built request and the last answer; property 52 shows one of them.
  enum class Packet { None, Request, Answer };
  Packet packet_ = Packet::None;
  bool haveRequest_ = false;
  OutText request_;  // UTF-8 as sent
  EnvelopeParts parts_;  // the package of the build under way (see Build)
  std::string requestAction_;  // default SOAPAction of the built request
  OutText answerText_;
  XmlReader reader_;  // before answer_, whose tree may share its dictionary
  Answer answer_;
  std::string httpStatus_;
  Fault fault_;
  std::string xpath_;
  OutText xtext_;
  std::string queryResult_;  // kept: every send queries texts of about the same length

  std::unique_ptr<HttpClient> http_;
  bool busy_ = false;
  bool destroyRequested_ = false;

  std::string lastError_;
  bool haveLastError_ = false;
  std::string lastErrorOut_;
  std::map<int, std::string> out_;  // handed-out property texts, one per property
};

}  // namespace soapkit
