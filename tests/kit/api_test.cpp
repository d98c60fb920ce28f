// The kit's C surface on its own: null handles and texts, unknown numbers,
// refused property values (above all those that would reach HTTP headers),
// calls out of order, and the documented defaults.
#include <gtest/gtest.h>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

TEST(KitApi, NullHandleIsRefusedWithoutCrashing) {
  EXPECT_EQ(SOAPKIT_ERR_HANDLE, SOAP_Set(nullptr, SOAPKIT_PROP_URL, 0, "http://127.0.0.1/", 0));
  EXPECT_EQ(SOAPKIT_ERR_HANDLE, SOAP_Do(nullptr, SOAPKIT_DO_BUILD_PACKET, 0, nullptr, nullptr));
  int length = 7;
  EXPECT_EQ(nullptr, SOAP_Get(nullptr, SOAPKIT_PROP_PACKET, 0, &length));
  EXPECT_EQ(0, length);
  ASSERT_NE(nullptr, SOAP_GetLastError(nullptr));
  EXPECT_NE(std::string::npos, std::string(SOAP_GetLastError(nullptr)).find("null"));
  SOAP_Destroy(nullptr);
}

TEST(KitApi, NullTextsAndArgumentListsAreRefused) {
  Kit kit;
  EXPECT_EQ(nullptr, SOAP_GetLastError(kit.handle())) << "no failure yet";
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, SOAP_Set(kit.handle(), SOAPKIT_PROP_URL, 0, nullptr, 0));
  EXPECT_NE("", kit.Error());
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, SOAP_Set(kit.handle(), SOAPKIT_PROP_METHOD, 0, "Z", -1));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, SOAP_Do(kit.handle(), SOAPKIT_DO_ADD_PARAM, 2, nullptr, nullptr));
  void* oneNull[] = {const_cast<char*>("NAME"), nullptr, nullptr};
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, SOAP_Do(kit.handle(), SOAPKIT_DO_ADD_PARAM, 2, oneNull, nullptr));
  EXPECT_NE(std::string::npos, kit.Error().find("value")) << kit.Error();
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.Do(SOAPKIT_DO_ADD_PARAM, {"ONLY_A_NAME"}));
}

TEST(KitApi, CountedTextsTakeExactlyTheirLength) {
  Kit kit;
  ASSERT_EQ(0, SOAP_Set(kit.handle(), SOAPKIT_PROP_METHOD, 0, "Z_TEST_AND_MORE", 6));
  EXPECT_EQ("Z_TEST", kit.Get(SOAPKIT_PROP_METHOD));
  int lengths[] = {3, 5, 0};
  void* args[] = {const_cast<char*>("urnXX"), const_cast<char*>("urn:aYY"), nullptr};
  ASSERT_EQ(0, SOAP_Do(kit.handle(), SOAPKIT_DO_ADD_NAMESPACE, 2, args, lengths));
  ASSERT_EQ(0, kit.Set(SOAPKIT_PROP_METHOD_URI, "urn:a"));
  ASSERT_EQ(0, kit.Do(SOAPKIT_DO_BUILD_PACKET)) << kit.Error();
  EXPECT_NE(std::string::npos, kit.Get(SOAPKIT_PROP_PACKET).find("<urn:Z_TEST>")) << kit.Get(SOAPKIT_PROP_PACKET);
}

TEST(KitApi, UnknownNumbersIndexesAndReadOnlyPropertiesAreRefused) {
  Kit kit;
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.Set(999, "x"));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.Do(99));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, SOAP_Set(kit.handle(), SOAPKIT_PROP_METHOD, 1, "Z", 0));
  for (int readOnly : {13, 14, 15, 52, 72, 205}) EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.Set(readOnly, "x")) << readOnly;
  EXPECT_EQ(nullptr, SOAP_Get(kit.handle(), 999, 0, nullptr));
  EXPECT_EQ(nullptr, SOAP_Get(kit.handle(), SOAPKIT_PROP_PACKET, 0, nullptr)) << "nothing built or sent yet";
}

struct RefusedText {
  const char* name;
  int property;
  std::string value;
};

class RefusedTextTest : public ::testing::TestWithParam<RefusedText> {};

TEST_P(RefusedTextTest, IsRefusedAndTheOldValueStays) {
  const RefusedText& c = GetParam();
  Kit kit;
  const std::string before = kit.Get(c.property);
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.Set(c.property, c.value));
  EXPECT_NE("", kit.Error());
  EXPECT_EQ(before, kit.Get(c.property));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedTextTest,
    ::testing::Values(RefusedText{"UrlEmpty", SOAPKIT_PROP_URL, ""},
                      RefusedText{"UrlWithLineBreak", SOAPKIT_PROP_URL, "http://127.0.0.1/x\r\nX-Injected: 1"},
                      RefusedText{"UrlWithBlank", SOAPKIT_PROP_URL, "http://127.0.0.1/a b"},
                      RefusedText{"UrlOfAnotherScheme", SOAPKIT_PROP_URL, "file:///etc/passwd"},
                      RefusedText{"UrlWithoutScheme", SOAPKIT_PROP_URL, "127.0.0.1/x"},
                      RefusedText{"UrlWithCredentials", SOAPKIT_PROP_URL, "http://alice:secret@127.0.0.1/"},
                      RefusedText{"UserWithColon", SOAPKIT_PROP_USER, "alice:admin"},
                      RefusedText{"ContentTypeWithLineBreak", SOAPKIT_PROP_CONTENT_TYPE, "text/xml\r\nX-Injected: 1"},
                      RefusedText{"ContentTypeWithCharset", SOAPKIT_PROP_CONTENT_TYPE, "text/xml; charset=latin1"},
                      RefusedText{"SoapActionWithQuote", SOAPKIT_PROP_SOAP_ACTION, "a\"b"},
                      RefusedText{"SoapActionWithLineBreak", SOAPKIT_PROP_SOAP_ACTION, "a\nb"},
                      RefusedText{"MethodUriWithLineBreak", SOAPKIT_PROP_METHOD_URI, "urn:a\r\nX: 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KitApi, IntegerPropertiesCheckTheirRange) {
  Kit kit;
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.SetInt(SOAPKIT_PROP_VALUE_FORMAT, 1));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.SetInt(SOAPKIT_PROP_CONNECT_TIMEOUT_MS, 0));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.SetInt(SOAPKIT_PROP_TIMEOUT_MS, -5));
  EXPECT_EQ(SOAPKIT_ERR_ARGUMENT, kit.SetInt(SOAPKIT_PROP_MAX_RESPONSE_BYTES, 0));
  ASSERT_EQ(0, kit.SetInt(SOAPKIT_PROP_VALUE_FORMAT, 2));
  EXPECT_EQ("2", kit.Get(SOAPKIT_PROP_VALUE_FORMAT));
}

TEST(KitApi, DefaultsReadBack) {
  Kit kit;
  EXPECT_EQ("text/xml", kit.Get(SOAPKIT_PROP_CONTENT_TYPE));
  EXPECT_EQ("0", kit.Get(SOAPKIT_PROP_VALUE_FORMAT));
  EXPECT_EQ("10000", kit.Get(SOAPKIT_PROP_CONNECT_TIMEOUT_MS));
  EXPECT_EQ("120000", kit.Get(SOAPKIT_PROP_TIMEOUT_MS));
  EXPECT_EQ("67108864", kit.Get(SOAPKIT_PROP_MAX_RESPONSE_BYTES));
  EXPECT_EQ("", kit.Get(SOAPKIT_PROP_SOAP_ACTION));
  EXPECT_EQ("", kit.Get(SOAPKIT_PROP_CA_FILE));
}

TEST(KitApi, CallsOutOfOrderAreStateErrors) {
  Kit kit;
  EXPECT_EQ(SOAPKIT_ERR_STATE, kit.Do(SOAPKIT_DO_SEND_REQUEST));
  EXPECT_NE(std::string::npos, kit.Error().find("build")) << kit.Error();
  ASSERT_EQ(0, kit.Set(SOAPKIT_PROP_METHOD, "Z_TEST"));
  ASSERT_EQ(0, kit.Set(SOAPKIT_PROP_METHOD_URI, kRfcUri));
  ASSERT_EQ(0, kit.Do(SOAPKIT_DO_BUILD_PACKET));
  EXPECT_EQ(SOAPKIT_ERR_STATE, kit.Do(SOAPKIT_DO_SEND_REQUEST));
  EXPECT_NE(std::string::npos, kit.Error().find("URL")) << kit.Error();
  EXPECT_EQ(SOAPKIT_ERR_BUILD, Kit().Do(SOAPKIT_DO_BUILD_PACKET)) << "no method set";
}

}  // namespace
}  // namespace kit_test
