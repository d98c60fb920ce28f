// The SOAP error text "Error [code] [label]: text", with the fault part for
// code 173, and the code-page conversion of every text crossing the kit.
#include "tests/support/thread_locale.h"
#include "tests/soap/manager_fixture.h"

namespace {

using kit_double::Function;

struct FormatCase {
  const char* name;
  int code;
  const char* lastError;  // nullptr: the kit has no text
  const char* faultCode;
  const char* faultActor;
  const char* faultText;
  std::u16string expected;
};

TEST_F(SoapManagerTest, ErrorTextOfARefusedSend) {
  const FormatCase cases[] = {
      {"plain refusal", 105, "Could not connect", "c", "a", "t",
       u"Error [105] [SOAP.SendRequest]: Could not connect"},
      {"no last-error text", 106, nullptr, nullptr, nullptr, nullptr, u"Error [106] [SOAP.SendRequest]: "},
      {"negative code", -7, "odd", nullptr, nullptr, nullptr, u"Error [-7] [SOAP.SendRequest]: odd"},
      {"SOAP fault", 173, "SOAP fault received", "soap:Server", "http://sap/actor", "Material locked",
       u"Error [173] [SOAP.SendRequest]: SOAP fault received -> SOAP Fault [soap:Server], Actor "
       u"[http://sap/actor]: Material locked"},
      {"SOAP fault without actor", 173, "SOAP fault received", "soap:Client", nullptr, "Bad input",
       u"Error [173] [SOAP.SendRequest]: SOAP fault received -> SOAP Fault [soap:Client], Actor []: Bad input"},
      {"SOAP fault with no texts at all", 173, nullptr, nullptr, nullptr, nullptr,
       u"Error [173] [SOAP.SendRequest]:  -> SOAP Fault [], Actor []: "},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    kit_double::Reset();
    kit_double::Refuse(Function::Do, SOAPKIT_DO_SEND_REQUEST, 1, c.code, c.lastError);
    kit_double::SetFault(c.faultCode, c.faultActor, c.faultText);
    EXPECT_FALSE(manager().SendRequest());
    EXPECT_EQ(manager().m_lastCode, c.code);
    EXPECT_EQ(manager().m_lastError, c.expected);
    // The fault part is read only for 173: text, actor, then code.
    const std::vector<std::string> faultReads =
        c.code == 173 ? std::vector<std::string>{"Do 13 []", "GetLastError", "Get 15", "Get 13", "Get 14"}
                      : std::vector<std::string>{"Do 13 []", "GetLastError"};
    EXPECT_EQ(Sequence(), faultReads);
  }
}

TEST_F(SoapManagerTest, FormatErrorUsesTheCurrentCodeAndTheGivenLabel) {
  kit_double::Refuse(Function::Set, SOAPKIT_PROP_URL, 1, 173, "fault");
  kit_double::SetFault("soap:Server", "", "down");
  ASSERT_FALSE(manager().Authorize(u"u", u"p"));  // sets the kit's last error text
  manager().m_lastCode = 12;
  manager().FormatError(u"SOAP.Custom");
  EXPECT_EQ(manager().m_lastError, u"Error [12] [SOAP.Custom]: fault");
  manager().m_lastCode = 173;
  manager().FormatError(u"SOAP.Custom");
  EXPECT_EQ(manager().m_lastError, u"Error [173] [SOAP.Custom]: fault -> SOAP Fault [soap:Server], Actor []: down");
}

// Outward texts go to the kit in the calling thread's code page; texts read
// from the kit come back from it.
TEST_F(SoapManagerTest, KitTextsAreInTheThreadsCodePage) {
  const std::u16string user = u"J\u00FCrgen \u20AC";
  kit_double::SetGetText(SOAPKIT_PROP_XTEXT, "caf\xC3\xA9");
  {
    ThreadLocale c("C");
    ASSERT_TRUE(manager().Authorize(user, u"p\u00E4ss"));
    EXPECT_EQ(kit_double::LastSetText(SOAPKIT_PROP_USER), "J\xFCrgen ?");
    EXPECT_EQ(kit_double::LastSetText(SOAPKIT_PROP_PASSWORD), "p\xE4ss");
    EXPECT_EQ(manager().GetResponseXQuery(u"/a"), u"caf\u00C3\u00A9");
  }
  {
    ThreadLocale utf8("C.UTF-8");
    ASSERT_TRUE(manager().Authorize(user, u"p\u00E4ss"));
    EXPECT_EQ(kit_double::LastSetText(SOAPKIT_PROP_USER), "J\xC3\xBCrgen \xE2\x82\xAC");
    EXPECT_EQ(manager().GetResponseXQuery(u"/a"), u"caf\u00E9");
    kit_double::Refuse(Function::Do, SOAPKIT_DO_ADD_PARAM, 1, 104, "bad \xFF value");
    platform::OrderedList<_param> params;
    params.AddTail({u"I_\u00C4", u"<v>\u00E9</v>"});
    EXPECT_FALSE(manager().ConfigurePackage(u"", {}, u"M", u"urn:m", params));
    EXPECT_EQ(kit_double::CallsOf(Function::Do, SOAPKIT_DO_ADD_PARAM).back().args,
              (std::vector<std::string>{"I_\xC3\x84", "<v>\xC3\xA9</v>"}));
    EXPECT_EQ(manager().m_lastError, u"Error [104] [SOAP.AddParam]: bad \uFFFD value");
    // No fixed-size buffer: a text of three-byte characters is passed whole.
    const std::u16string euros(500, u'\u20AC');
    ASSERT_TRUE(manager().ConfigurePackage(u"", {}, euros, u"urn:m", {}));
    EXPECT_EQ(kit_double::LastSetText(SOAPKIT_PROP_METHOD).size(), 1500u);
  }
}

}  // namespace
