// Failures on the way: connection refused, a server slower than the kit's
// time-out, a body cut short, and bodies over a lowered size cap.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/kit_fixture.h"
#include "tests/kit/raw_server.h"
#include "tests/support/refusing_port.h"

namespace kit_test {
namespace {

class TransportTest : public ::testing::Test {
 protected:
  void Start(testing_support::LocalServer::Handler handler) {
    server_ = std::make_unique<testing_support::LocalServer>(std::move(handler));
  }
  void Prepare(const std::string& url) {
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_URL, url)) << kit_.Error();
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_USER, kUser));
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_PASSWORD, kPassword));
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_METHOD, "Z_TEST"));
    ASSERT_EQ(0, kit_.Set(SOAPKIT_PROP_METHOD_URI, kRfcUri));
    ASSERT_EQ(0, kit_.Do(SOAPKIT_DO_BUILD_PACKET)) << kit_.Error();
  }
  void ExpectRefused(int code, const std::string& errorPart) {
    EXPECT_EQ(code, kit_.Do(SOAPKIT_DO_SEND_REQUEST));
    const std::string error = kit_.Error();
    EXPECT_NE(std::string::npos, error.find(errorPart)) << error;
    EXPECT_EQ(std::string::npos, error.find(kPassword));
    EXPECT_EQ(SOAPKIT_ERR_STATE, kit_.Set(SOAPKIT_PROP_XPATH, "/Envelope/Body"));
  }

  // Destroyed in reverse order: the kit closes its connection before the
  // server stops, and the server's handlers never outlive what they read.
  std::atomic<bool> release_{false};
  std::unique_ptr<testing_support::LocalServer> server_;
  Kit kit_;
};

TEST_F(TransportTest, ConnectionRefusedGivesLibcurlsText) {
  const testing_support::RefusingPort refusing;
  Prepare("http://127.0.0.1:" + std::to_string(refusing.port()) + "/x");
  ExpectRefused(SOAPKIT_ERR_TRANSPORT, "Couldn't connect to server");
}

TEST_F(TransportTest, ServerSlowerThanTheTimeOutGivesATimeOut) {
  Start([this](const httplib::Request&, httplib::Response& res) {
    while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content(SapAnswer("Z_TEST", {}), "text/xml");
  });
  Prepare(server_->Url("/slow"));
  ASSERT_EQ(0, kit_.SetInt(SOAPKIT_PROP_TIMEOUT_MS, 200));
  ExpectRefused(SOAPKIT_ERR_TRANSPORT, "timed out");
  release_ = true;
}

TEST_F(TransportTest, BodyCutShortIsATransportFailure) {
  Start([](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(4000, "text/xml", [](size_t, size_t, httplib::DataSink& sink) {
      const std::string part = "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\">";
      sink.write(part.data(), part.size());
      return false;  // the server gives up: the connection closes mid-body
    });
  });
  Prepare(server_->Url("/cut"));
  ExpectRefused(SOAPKIT_ERR_TRANSPORT, "transfer closed");
}

// A reused connection that dies after the server has read the request: the
// server may have acted on it, so the kit reports the failure and does not
// post it again (libcurl on its own would retry on a fresh connection).
TEST_F(TransportTest, RequestLostOnAReusedConnectionIsNotPostedTwice) {
  const std::string answer = SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "ok"}});
  RawServer raw([&](int onConnection) {
    return RawServer::Reply{onConnection == 1 ? RawAnswer(answer) : std::string()};
  });
  Prepare(raw.Url());
  ASSERT_EQ(0, kit_.Do(SOAPKIT_DO_SEND_REQUEST)) << kit_.Error();

  EXPECT_EQ(SOAPKIT_ERR_TRANSPORT, kit_.Do(SOAPKIT_DO_SEND_REQUEST));
  EXPECT_NE(std::string::npos, kit_.Error().find("not posted again")) << kit_.Error();
  EXPECT_EQ(2, raw.Requests()) << "the second request reached the server once";

  // The next send opens a fresh connection and goes through.
  EXPECT_EQ(0, kit_.Do(SOAPKIT_DO_SEND_REQUEST)) << kit_.Error();
  EXPECT_EQ(3, raw.Requests());
  EXPECT_EQ(2, raw.Connections());
}

// A kept-alive connection the server closes while idle (as SAP's keep-alive
// time-out does) is noticed before the next request: that send opens a new
// connection and goes through.
TEST_F(TransportTest, IdleConnectionClosedByTheServerIsReplaced) {
  const std::string answer = SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "ok"}});
  RawServer raw([&](int) { return RawServer::Reply{RawAnswer(answer), RawServer::Then::Close}; });
  Prepare(raw.Url());
  ASSERT_EQ(0, kit_.Do(SOAPKIT_DO_SEND_REQUEST)) << kit_.Error();
  while (raw.Closed() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(0, kit_.Do(SOAPKIT_DO_SEND_REQUEST)) << kit_.Error();
  EXPECT_EQ(2, raw.Requests());
  EXPECT_EQ(2, raw.Connections());
}

// The handle is given a URL parsed once per change; a send after the URL
// changed goes to the new server and path, and back again.
TEST_F(TransportTest, ChangedUrlTakesTheNextSendElsewhere) {
  const std::string answer = SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "ok"}});
  // Closing after each answer leaves no idle connection behind for the servers to wait out.
  auto handler = [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Connection", "close");
    res.set_content(answer, "text/xml");
  };
  testing_support::LocalServer first(handler), second(handler);
  const struct {
    testing_support::LocalServer* server;
    std::string path;
  } sends[] = {{&first, "/a/one"}, {&second, "/b/two"}, {&second, "/b/two"}, {&first, "/a/three"}};
  for (const auto& send : sends) {
    Prepare(send.server->Url(send.path));
    ASSERT_EQ(0, kit_.Do(SOAPKIT_DO_SEND_REQUEST)) << send.path << ": " << kit_.Error();
  }
  std::vector<std::string> firstPaths, secondPaths;
  for (const auto& r : first.Requests()) firstPaths.push_back(r.path);
  for (const auto& r : second.Requests()) secondPaths.push_back(r.path);
  EXPECT_EQ((std::vector<std::string>{"/a/one", "/a/three"}), firstPaths);
  EXPECT_EQ((std::vector<std::string>{"/b/two", "/b/two"}), secondPaths);
}

// The cap holds whether the server announces the length or streams chunks.
class CapTest : public TransportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CapTest, BodyOverTheCapIsRefused) {
  const bool chunked = GetParam();
  const std::string big = SapAnswer("Z_TEST", std::vector<ReturnItem>(50, {"S", "ZMSG", "001", "padding"}));
  Start([chunked, big](const httplib::Request&, httplib::Response& res) {
    if (!chunked) {
      res.set_content(big, "text/xml");
      return;
    }
    res.set_chunked_content_provider("text/xml", [big](size_t offset, httplib::DataSink& sink) {
      if (offset >= big.size()) {
        sink.done();
        return true;
      }
      sink.write(big.data() + offset, std::min<size_t>(500, big.size() - offset));
      return true;
    });
  });
  Prepare(server_->Url("/big"));
  ASSERT_EQ(0, kit_.SetInt(SOAPKIT_PROP_MAX_RESPONSE_BYTES, 1000));
  ExpectRefused(SOAPKIT_ERR_RESPONSE, "larger than the limit of 1000 bytes");

  // The same answer exactly at the cap is taken in whole.
  ASSERT_EQ(0, kit_.SetInt(SOAPKIT_PROP_MAX_RESPONSE_BYTES, static_cast<intptr_t>(big.size())));
  ASSERT_EQ(0, kit_.Do(SOAPKIT_DO_SEND_REQUEST)) << kit_.Error();
  EXPECT_EQ(big, kit_.Get(SOAPKIT_PROP_PACKET));
}

INSTANTIATE_TEST_SUITE_P(Bodies, CapTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Chunked" : "WithContentLength"; });

}  // namespace
}  // namespace kit_test
