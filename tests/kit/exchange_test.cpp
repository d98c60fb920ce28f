// The HTTP exchange (method 13) as the server sees it: headers and
// authentication, texts under two locales, connection reuse, the events the
// kit fires, and the password kept out of every text the kit hands out.
#include <gtest/gtest.h>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

class ExchangeTest : public KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    Configure("/sap/bc/srt/rfc/sap/z_test/100/z_test/binding");
  }
};

TEST_F(ExchangeTest, PostCarriesBasicAuthContentTypeAndSoapAction) {
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  const auto requests = server_->Requests();
  ASSERT_EQ(1u, requests.size()) << "the credentials go with the first request, without a challenge";
  const testing_support::ReceivedRequest& r = requests[0];
  EXPECT_EQ("POST", r.method);
  EXPECT_EQ("/sap/bc/srt/rfc/sap/z_test/100/z_test/binding", r.path);
  EXPECT_EQ("Basic " + Base64(std::string(kUser) + ":" + kPassword), r.Header("Authorization"));
  EXPECT_EQ("text/xml; charset=utf-8", r.Header("Content-Type"));
  EXPECT_EQ("\"urn:sap-com:document:sap:rfc:functions:Z_TEST:Z_TESTRequest\"", r.Header("SOAPAction"));

  ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_SOAP_ACTION, "urn:sap-com:document:sap:rfc:functions:Z_SVC:Z_TESTRequest"));
  ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_CONTENT_TYPE, "application/soap+xml"));
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  EXPECT_EQ("\"urn:sap-com:document:sap:rfc:functions:Z_SVC:Z_TESTRequest\"",
            server_->LastRequest().Header("SOAPAction"));
  EXPECT_EQ("application/soap+xml; charset=utf-8", server_->LastRequest().Header("Content-Type"));
}

// The handle keeps what it was given between sends; a changed user, password
// or URL must still reach the next request, with every padding of Basic.
TEST_F(ExchangeTest, ChangedCredentialsAndUrlReachTheNextRequest) {
  const struct {
    const char* user;
    const char* password;  // in the caller's code page (ISO-8859-1 under the C locale)
    const char* sent;      // user:password as UTF-8
  } cases[] = {{"a", "b", "a:b"}, {"ab", "cd", "ab:cd"}, {"abc", "d", "abc:d"},
               {"RFC_USER", "p\xE4ss:w", "RFC_USER:p\xC3\xA4ss:w"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_USER, c.user));
    ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_PASSWORD, c.password));
    ASSERT_EQ(0, Exchange()) << kit_->Error();
    EXPECT_EQ("Basic " + Base64(c.sent), server_->LastRequest().Header("Authorization"));
  }
  ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_USER, ""));
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  EXPECT_EQ("", server_->LastRequest().Header("Authorization")) << "no user, no credentials";

  ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_URL, server_->Url("/other/path")));
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  EXPECT_EQ("/other/path", server_->LastRequest().path);
}

struct LocaleCase {
  const char* name;
  const char* locale;
  std::string callerValue;   // in the caller's code page
  std::string answerBack;    // the answer's "°ä€" as the caller reads it
};

class LocaleTest : public ExchangeTest, public ::testing::WithParamInterface<LocaleCase> {};

// Under C the kit reads ISO-8859-1, which has ° and ä but no €.
TEST_P(LocaleTest, NonAsciiTextRoundTripsThroughUtf8OnTheWire) {
  const LocaleCase& c = GetParam();
  ThreadLocale locale(c.locale);
  Answer({200, SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "\xC2\xB0\xC3\xA4\xE2\x82\xAC"}})});
  ASSERT_EQ(0, kit_->SetInt(SOAPKIT_PROP_VALUE_FORMAT, 0));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_ADD_PARAM, {"I_TEXT", "Temp " + c.callerValue}));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET)) << kit_->Error();
  EXPECT_NE(std::string::npos, kit_->Get(SOAPKIT_PROP_PACKET).find("<I_TEXT>Temp " + c.callerValue + "</I_TEXT>"));
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_SEND_REQUEST)) << kit_->Error();

  EXPECT_NE(std::string::npos, server_->LastRequest().body.find("<I_TEXT>Temp \xC2\xB0\xC3\xA4</I_TEXT>"))
      << server_->LastRequest().body;
  EXPECT_EQ(c.answerBack, Query("/Envelope/Body/Z_TESTResponse/ET_RETURN/item/MESSAGE"));
  EXPECT_NE(std::string::npos, kit_->Get(SOAPKIT_PROP_PACKET).find("<MESSAGE>" + c.answerBack + "</MESSAGE>"));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(LocaleCase{"C", "C", "\xB0\xE4", "\xB0\xE4?"},
                                           LocaleCase{"CUtf8", "C.UTF-8", "\xC2\xB0\xC3\xA4",
                                                      "\xC2\xB0\xC3\xA4\xE2\x82\xAC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A query's text is handed out whole, even when it starts with the
// character a byte-order mark is made of (only a packet drops a leading mark).
TEST_F(ExchangeTest, QueryTextStartingWithU_FEFFIsHandedOutWhole) {
  ThreadLocale locale("C.UTF-8");
  Answer({200, SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "\xEF\xBB\xBFText"}})});
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  EXPECT_EQ("\xEF\xBB\xBFText", Query("/Envelope/Body/Z_TESTResponse/ET_RETURN/item/MESSAGE"));
}

// The real answer's declaration names its encoding; property 52 converts from it.
TEST_F(ExchangeTest, AnswerInADeclaredEncodingIsConvertedForTheCaller) {
  ThreadLocale locale("C.UTF-8");
  std::string latin1 = SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "Gr\xFC\xDF"}});
  latin1.insert(0, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  Answer({200, latin1, "text/xml"});
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  EXPECT_EQ("Gr\xC3\xBC\xC3\x9F", Query("/Envelope/Body/Z_TESTResponse/ET_RETURN/item/MESSAGE"));
  EXPECT_NE(std::string::npos, kit_->Get(SOAPKIT_PROP_PACKET).find("<MESSAGE>Gr\xC3\xBC\xC3\x9F</MESSAGE>"));
}

TEST_F(ExchangeTest, HundredSendsOnOneObjectUseOneConnection) {
  server_->server().set_keep_alive_max_count(1000);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(0, Exchange()) << "send " << i << ": " << kit_->Error();
  EXPECT_EQ(100u, server_->Requests().size());
  EXPECT_EQ(1u, server_->ConnectionCount());
  EXPECT_EQ(1u, kit_->EventsOf(SOAPKIT_EVENT_CONNECTED).size());
}

TEST_F(ExchangeTest, EventsReportConnectionStatusHeadersAndDisconnection) {
  Answer({200, SapAnswer("Z_TEST", {}), "text/xml; charset=utf-8", {{"Connection", "close"}}});
  ASSERT_EQ(0, Exchange()) << kit_->Error();
  const std::vector<Event> events = kit_->Events();

  const std::map<int, int> slotCounts = {{1, 2}, {3, 2}, {4, 1}, {6, 2}, {9, 1}, {10, 3}};
  std::vector<int> order;
  for (const Event& e : events) {
    ASSERT_TRUE(slotCounts.count(e.id)) << "unexpected event " << e.id;
    EXPECT_EQ(slotCounts.at(e.id), e.count) << "event " << e.id;
    if (order.empty() || order.back() != e.id) order.push_back(e.id);
  }
  const auto connected = kit_->EventsOf(SOAPKIT_EVENT_CONNECTED);
  ASSERT_EQ(1u, connected.size());
  EXPECT_EQ("connected to 127.0.0.1 port " + std::to_string(server_->port()), connected[0].slots[1]);

  const auto status = kit_->EventsOf(SOAPKIT_EVENT_STATUS);
  ASSERT_EQ(1u, status.size());
  EXPECT_EQ((std::vector<std::string>{"HTTP/1.1", "200", "OK"}), status[0].slots);

  bool sawContentType = false;
  for (const Event& e : kit_->EventsOf(SOAPKIT_EVENT_HEADER))
    if (e.slots[0] == "Content-Type") sawContentType = e.slots[1] == "text/xml; charset=utf-8";
  EXPECT_TRUE(sawContentType);

  // Connected, request out, status line, headers, answer in, then the server's close.
  EXPECT_EQ((std::vector<int>{1, 9, 4, 9, 10, 6, 4, 3}), order);
  EXPECT_EQ("1", kit_->EventsOf(SOAPKIT_EVENT_END_TRANSFER).back().slots[0]);
  const auto disconnected = kit_->EventsOf(SOAPKIT_EVENT_DISCONNECTED);
  ASSERT_EQ(1u, disconnected.size());
  EXPECT_NE(std::string::npos, disconnected[0].slots[1].find("closed"));
}

// Whatever happens, the password shows in no error text, event or packet.
TEST_F(ExchangeTest, PasswordAppearsInNoTextTheKitHandsOut) {
  std::vector<std::string> seen;
  const Reply replies[] = {
      {200, SapAnswer("Z_TEST", {{"S", "ZMSG", "001", "ok"}})},
      {401, "<html><title>Logon Error Message</title></html>", "text/html"},
      {500, Soap11Fault("soap-env:Client", "", "MATERIAL_LOCKED")},
      {200, "<broken"},
  };
  for (const Reply& reply : replies) {
    Answer(reply);
    Exchange();
    seen.push_back(kit_->Error());
    seen.push_back(kit_->Get(SOAPKIT_PROP_PACKET));
  }
  ASSERT_EQ(0, kit_->Do(SOAPKIT_DO_BUILD_PACKET));
  seen.push_back(kit_->Get(SOAPKIT_PROP_PACKET));
  std::string deadUrl;
  {
    testing_support::LocalServer gone([](const httplib::Request&, httplib::Response&) {});
    deadUrl = gone.Url("/gone");
  }
  ASSERT_EQ(0, kit_->Set(SOAPKIT_PROP_URL, deadUrl));
  EXPECT_EQ(SOAPKIT_ERR_TRANSPORT, kit_->Do(SOAPKIT_DO_SEND_REQUEST));
  seen.push_back(kit_->Error());
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT,
            kit_->Set(SOAPKIT_PROP_URL, std::string("http://alice:") + kPassword + "@127.0.0.1/"));
  seen.push_back(kit_->Error());
  for (const Event& e : kit_->Events()) seen.insert(seen.end(), e.slots.begin(), e.slots.end());

  for (const std::string& text : seen) EXPECT_EQ(std::string::npos, text.find(kPassword)) << text;
  EXPECT_EQ(nullptr, SOAP_Get(kit_->handle(), SOAPKIT_PROP_PASSWORD, 0, nullptr));
}

// A sink that calls back into the kit in the middle of a send is refused,
// and one that destroys the object is served once the send has returned.
struct CallbackSink {
  void* handle = nullptr;
  int nestedCode = 0;
  bool destroy = false;
  bool destroyed = false;
  static int Fire(void* context, int id, int, intptr_t*, int*) {
    auto* self = static_cast<CallbackSink*>(context);
    if (id != SOAPKIT_EVENT_STATUS || self->destroyed) return 0;
    self->nestedCode = SOAP_Do(self->handle, SOAPKIT_DO_SEND_REQUEST, 0, nullptr, nullptr);
    if (self->destroy) {
      SOAP_Destroy(self->handle);
      self->destroyed = true;
    }
    return 0;
  }
};

TEST_F(ExchangeTest, EventSinkMayCallBackIntoTheKit) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "sink destroys the object" : "sink sends again");
    CallbackSink sink;
    sink.destroy = destroy;
    sink.handle = SOAP_Create(&CallbackSink::Fire, &sink);
    ASSERT_NE(nullptr, sink.handle);
    ASSERT_EQ(0, SOAP_Set(sink.handle, SOAPKIT_PROP_URL, 0, server_->Url("/cb").c_str(), 0));
    ASSERT_EQ(0, SOAP_Set(sink.handle, SOAPKIT_PROP_METHOD, 0, "Z_TEST", 0));
    ASSERT_EQ(0, SOAP_Set(sink.handle, SOAPKIT_PROP_METHOD_URI, 0, kRfcUri, 0));
    ASSERT_EQ(0, SOAP_Do(sink.handle, SOAPKIT_DO_BUILD_PACKET, 0, nullptr, nullptr));
    EXPECT_EQ(0, SOAP_Do(sink.handle, SOAPKIT_DO_SEND_REQUEST, 0, nullptr, nullptr));
    EXPECT_EQ(SOAPKIT_ERR_STATE, sink.nestedCode);
    if (!destroy) SOAP_Destroy(sink.handle);
  }
}

}  // namespace
}  // namespace kit_test
