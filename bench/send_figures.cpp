// Figures over the wire. Rounds of the library and of its floor run in
// pairs, and the pairs' ratios are compared, so that drift on a noisy
// machine hits both.
#include "bench/send_figures.h"

#include <libxml/parser.h>

#include "bench/kit_client.h"
#include "bench/plain_client.h"
#include "bench/sap_packets.h"

namespace bench {

namespace {

constexpr int kConnectionSends = 1000;
constexpr std::size_t kLargeAnswerBytes = 10u << 20;

// The I_MATERIAL value inside a request the library sent.
std::string MaterialValue(const std::string& request) {
  const std::string open = "<I_MATERIAL>", close = "</I_MATERIAL>";
  const std::size_t from = request.find(open);
  const std::size_t to = request.find(close);
  if (from == std::string::npos || to == std::string::npos || to < from)
    throw BenchFailure("the library's request carries no I_MATERIAL element");
  return request.substr(from + open.size(), to - from - open.size());
}

// Seconds per call of `fn`, over `n` calls.
template <typename F>
double PerCall(int n, F&& fn) {
  const double start = Now();
  for (int i = 0; i < n; ++i) fn();
  return (Now() - start) / n;
}

// One parse of the answer into a tree, as cheap as libxml2 makes it: a
// parser context kept across parses, compact text nodes, and, as a client
// that keeps its last answer does, the previous tree freed right before the
// next parse, so that the new one reuses its memory.
class Parser {
 public:
  Parser() : ctxt_(xmlNewParserCtxt()) {
    if (ctxt_ == nullptr) throw BenchFailure("cannot create a libxml2 parser context");
  }
  ~Parser() {
    xmlFreeDoc(doc_);
    xmlFreeParserCtxt(ctxt_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  void ParseOnce(const std::string& text) {
    xmlFreeDoc(doc_);
    doc_ = xmlCtxtReadMemory(ctxt_, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (doc_ == nullptr || !ctxt_->wellFormed) throw BenchFailure("the large answer does not parse");
  }

 private:
  xmlParserCtxtPtr ctxt_;
  xmlDocPtr doc_ = nullptr;
};

void ExpectLine(const std::string& line, const char* who) {
  if (line != kSuccessLine) throw BenchFailure(std::string(who) + " gave the result line \"" + line + "\"");
}

}  // namespace

void RunSendFigures(Environment& env, Report& report) {
  LibrarySender sender(*env.lib);

  // 2a: the connections the first thousand sends of the loaded library open.
  const ServerCounts before = env.http.Counts();
  env.http.StartPortWindow();
  for (int i = 0; i < kConnectionSends; ++i) sender.SendMaterial(kMaterialLine);
  const ServerCounts after = env.http.Counts();
  const std::uint64_t accepted = after.accepted - before.accepted;
  const std::size_t ports = env.http.PortsInWindow();
  if (after.requests - before.requests != static_cast<std::uint64_t>(kConnectionSends))
    throw BenchFailure("the server did not see one request per send");

  const SeenRequest request = env.http.LastRequest();
  const std::string answer = SuccessAnswer(kMaterialAnswerElement);
  if (sender.packet() != answer) throw BenchFailure("SendMaterial did not hand out the answer packet");

  // 1: throughput against plain libcurl posting the identical bytes.
  PlainClient curl(env.http.Url(kMaterialPath), request);
  curl.Post();
  if (curl.answer() != answer) throw BenchFailure("the plain client got another answer");
  // Short rounds in pairs, each pair's order alternating, and the figure the
  // median of the pairs' ratios: a slow spell of a shared machine then falls
  // on both sides of a pair rather than on one client's round.
  const int pairs = env.options.quick ? 21 : 61;
  const int sends = 250;
  // extra: what a library send takes beyond a plain POST in the same pair,
  // the library's own work, which the ratio weighs against the round trip.
  std::vector<double> libRates, curlRates, ratios, extra;
  for (int r = 0; r < pairs; ++r) {
    double lib = 0, plain = 0;
    auto libRound = [&] { lib = 1 / PerCall(sends, [&] { sender.SendMaterial(kMaterialLine); }); };
    auto curlRound = [&] { plain = 1 / PerCall(sends, [&] { curl.Post(); }); };
    if (r % 2 == 0) {
      libRound();
      curlRound();
    } else {
      curlRound();
      libRound();
    }
    libRates.push_back(lib);
    curlRates.push_back(plain);
    ratios.push_back(lib / plain);
    extra.push_back(1 / lib - 1 / plain);
  }
  const double ratio = Median(ratios);
  report.Add({"1", "send throughput: library / plain libcurl, same bytes", NearGoal(ratio), ">= 0.90",
              AtLeast(ratio, 0.90),
              "median of " + std::to_string(pairs) + " paired rounds of " + std::to_string(sends) +
                  " (pair ratios " + MedianAndRange(ratios, 1, 2) + "); library " + MedianAndRange(libRates, 1, 0) +
                  " sends/s, plain libcurl " + MedianAndRange(curlRates, 1, 0) + " posts/s; a send " +
                  MedianAndRange(extra, 1e6, 1) + " us beyond a POST; request " +
                  std::to_string(request.body.size()) + " B, answer " + std::to_string(answer.size()) + " B"});

  report.Add({"2a", "TCP connections opened by 1,000 library sends", std::to_string(accepted), "= 1",
              accepted == 1 && ports == 1 ? Figure::Verdict::Holds : Figure::Verdict::Misses,
              std::to_string(accepted) + " accepted by the server, " + std::to_string(ports) +
                  " distinct client ports, " + std::to_string(kConnectionSends) + " requests"});

  // 2b: the same over TLS, through the kit with its CA file property.
  KitClient kit(env.https.Url(kMaterialPath), kUser, kPassword, env.certificate.cert);
  const std::string materialXml = MaterialValue(request.body);
  const ServerCounts tlsBefore = env.https.Counts();
  env.https.StartPortWindow();
  for (int i = 0; i < kConnectionSends; ++i) ExpectLine(kit.Send(materialXml), "the kit over TLS");
  const ServerCounts tlsAfter = env.https.Counts();
  if (env.https.LastRequest().body != request.body)
    throw BenchFailure("the kit over TLS did not send the library's request bytes");
  const std::uint64_t tlsAccepted = tlsAfter.accepted - tlsBefore.accepted;
  const std::uint64_t handshakes = tlsAfter.handshakes - tlsBefore.handshakes;
  report.Add({"2b", "TLS handshakes for 1,000 kit sends (CA file property)", std::to_string(handshakes), "= 1",
              handshakes == 1 && tlsAccepted == 1 ? Figure::Verdict::Holds : Figure::Verdict::Misses,
              std::to_string(tlsAccepted) + " TCP connections accepted, " + std::to_string(handshakes) +
                  " TLS handshakes completed, " + std::to_string(env.https.PortsInWindow()) +
                  " distinct client ports"});
}

void RunLargeAnswerFigures(Environment& env, Report& report) {
  const std::string answer = LargeAnswer(kMaterialAnswerElement, kLargeAnswerBytes);
  env.http.SetAnswer(kMaterialPath, answer);

  LibrarySender sender(*env.lib);
  sender.SendMaterial(kMaterialLine);
  const SeenRequest request = env.http.LastRequest();
  PlainClient curl(env.http.Url(kMaterialPath), request);
  curl.Post();
  if (curl.answer() != answer) throw BenchFailure("the plain client did not get the large answer whole");
  KitClient kit(env.http.Url(kMaterialPath), kUser, kPassword, {});
  const std::string materialXml = MaterialValue(request.body);
  ExpectLine(kit.Send(materialXml), "the kit");
  Parser parser;
  parser.ParseOnce(answer);

  const int rounds = env.options.quick ? 3 : 7;
  const int each = env.options.quick ? 2 : 3;
  std::vector<double> lib, plain, parse, queries;
  for (int r = 0; r < rounds; ++r) {
    lib.push_back(PerCall(each, [&] { sender.SendMaterial(kMaterialLine); }));
    plain.push_back(PerCall(each, [&] { curl.Post(); }));
    parse.push_back(PerCall(each, [&] { parser.ParseOnce(answer); }));
    queries.push_back(PerCall(each, [&] { ExpectLine(kit.Query(), "the kit's queries"); }));
  }
  env.http.SetAnswer(kMaterialPath, SuccessAnswer(kMaterialAnswerElement));

  const double libTime = Median(lib), plainTime = Median(plain), parseTime = Median(parse);
  const double handling = (libTime - plainTime) / parseTime;
  const std::size_t fromEnd = answer.size() - answer.find("<ET_RETURN>");
  report.Add({"4", "10 MB answer: SendMaterial beyond plain libcurl / one parse", Fixed(handling, 2), "<= 1.20",
              AtMost(handling, 1.20),
              "SendMaterial " + MedianAndRange(lib, 1e3, 1) + " ms, plain libcurl " + MedianAndRange(plain, 1e3, 1) +
                  " ms, one libxml2 parse " + MedianAndRange(parse, 1e3, 1) + " ms (answer " +
                  std::to_string(answer.size()) + " B, ET_RETURN " + std::to_string(fromEnd) + " B before its end)"});
  const double queryRatio = Median(queries) / parseTime;
  report.Add({"4b", "10 MB answer: the four kit queries alone / one parse", Fixed(queryRatio, 4), "none",
              Figure::Verdict::Info,
              "four queries " + Fixed(Median(queries) * 1e6, 1) + " us: the answer is parsed once, at the send"});
}

}  // namespace bench
