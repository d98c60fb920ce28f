// SoapEventDispatch: each event id 1 to 11 reaches its own handler with a
// record built from the right slots; other ids reach none; event 7 writes its
// 32-bit field back into slot 1, sign-extended.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "soap/soap_wrapper.h"
#include "tests/kit_double/kit_double.h"

namespace {

using namespace soap;

// Records which handler ran and the record's fields in order (32-bit fields
// widened with their sign); returns a chosen result.
class RecordingSOAP : public MySOAP {
 public:
  int calls = 0;
  int handledId = 0;
  std::vector<int64_t> fields;
  int result = 0;
  bool setAccept = false;
  int32_t acceptValue = 0;

  int FireConnected(ConnectedEventParams& e) override { return Got(1, {e.statusCode, e.description, e.reserved}); }
  int FireConnectionStatus(ConnectionStatusEventParams& e) override {
    return Got(2, {e.connectionEvent, e.statusCode, e.description, e.reserved});
  }
  int FireDisconnected(DisconnectedEventParams& e) override {
    return Got(3, {e.statusCode, e.description, e.reserved});
  }
  int FireEndTransfer(EndTransferEventParams& e) override { return Got(4, {e.direction, e.reserved}); }
  int FireError(ErrorEventParams& e) override { return Got(5, {e.errorCode, e.description, e.reserved}); }
  int FireHeader(HeaderEventParams& e) override { return Got(6, {e.field, e.value, e.reserved}); }
  int FireRedirect(RedirectEventParams& e) override {
    const int r = Got(7, {e.location, e.accept, e.reserved});
    if (setAccept) e.accept = acceptValue;
    return r;
  }
  int FireSSLServerAuthentication(SSLServerAuthenticationEventParams& e) override {
    return Got(8, {e.certEncoded, e.certSubject, e.certIssuer, e.status, e.reservedText, e.accept, e.reserved});
  }
  int FireStartTransfer(StartTransferEventParams& e) override { return Got(9, {e.direction, e.reserved}); }
  int FireStatus(StatusEventParams& e) override {
    return Got(10, {e.httpVersion, e.statusCode, e.description, e.reserved});
  }
  int FireTransfer(TransferEventParams& e) override {
    return Got(11, {e.direction, e.bytesTransferred, e.percentDone, e.reserved});
  }

 private:
  int Got(int id, std::vector<int64_t> f) {
    ++calls;
    handledId = id;
    fields = std::move(f);
    return result;
  }
};

// Slots whose high and low halves differ, with the low halves' sign bit set in
// some, so that a 32-bit field taken from the wrong half or without its sign shows.
std::vector<intptr_t> Slots() {
  return {static_cast<intptr_t>(0x1111111180000001LL), static_cast<intptr_t>(0x2222222200000002LL),
          static_cast<intptr_t>(0x33333333F0000003LL), static_cast<intptr_t>(0x4444444400000004LL),
          static_cast<intptr_t>(0x5555555500000005LL), static_cast<intptr_t>(0x66666666FFFFFFFELL),
          static_cast<intptr_t>(0x7777777700000007LL)};
}

int64_t Low32(intptr_t slot) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(slot))); }

// The record layout of each event id: 'i' a 32-bit field, 'p' an 8-byte one.
const char* const kLayouts[12] = {"", "ip", "pip", "ip", "i", "ip", "pp", "pi", "pppppi", "i", "pip", "ipi"};

TEST(SoapEventDispatch, EachEventReachesItsHandlerWithFieldsFromTheRightSlots) {
  for (int id = 1; id <= 11; ++id) {
    SCOPED_TRACE("event " + std::to_string(id));
    RecordingSOAP soap;
    soap.result = 100 + id;
    std::vector<intptr_t> slots = Slots();
    int lengths[7] = {};
    EXPECT_EQ(SoapEventDispatch(&soap, id, 7, slots.data(), lengths), 100 + id);
    EXPECT_EQ(soap.calls, 1);
    EXPECT_EQ(soap.handledId, id);
    std::vector<int64_t> expected;
    const std::string layout = kLayouts[id];
    for (std::size_t i = 0; i < layout.size(); ++i)
      expected.push_back(layout[i] == 'i' ? Low32(Slots()[i]) : static_cast<int64_t>(Slots()[i]));
    expected.push_back(0);  // the closing 32-bit zero
    EXPECT_EQ(soap.fields, expected);
    if (id != 7) {
      EXPECT_EQ(slots, Slots()) << "only event 7 writes back";
    }
  }
}

TEST(SoapEventDispatch, IdsOutsideOneToElevenCallNoHandler) {
  for (int id : {0, 12, -1, 100, INT_MIN, INT_MAX}) {
    RecordingSOAP soap;
    soap.result = 99;
    std::vector<intptr_t> slots = Slots();
    EXPECT_EQ(SoapEventDispatch(&soap, id, 7, slots.data(), nullptr), 0) << id;
    EXPECT_EQ(soap.calls, 0) << id;
    EXPECT_EQ(slots, Slots()) << id;
  }
}

TEST(SoapEventDispatch, RedirectWritesItsFieldBackIntoSlotOneSignExtended) {
  struct Case {
    intptr_t slot1;
    bool handlerSets;
    int32_t value;
    intptr_t expected;
  };
  const Case cases[] = {
      {static_cast<intptr_t>(0x7FFFFFFF00000005LL), false, 0, 5},
      {static_cast<intptr_t>(0x1234567880000001LL), false, 0, static_cast<intptr_t>(0xFFFFFFFF80000001LL)},
      {0, true, -1, static_cast<intptr_t>(-1)},
      {static_cast<intptr_t>(0xABCDEF0000000000LL), true, 1, 1},
  };
  for (const Case& c : cases) {
    RecordingSOAP soap;
    soap.setAccept = c.handlerSets;
    soap.acceptValue = c.value;
    intptr_t slots[2] = {0x1234, c.slot1};
    EXPECT_EQ(SoapEventDispatch(&soap, 7, 2, slots, nullptr), 0);
    EXPECT_EQ(slots[0], 0x1234);
    EXPECT_EQ(slots[1], c.expected) << std::hex << c.slot1;
  }
}

TEST(SoapEventDispatch, TheLibrarysHandlersAnswerZeroAndTouchNothing) {
  MySOAP soap;
  for (int id = 1; id <= 11; ++id) {
    std::vector<intptr_t> slots = Slots();
    EXPECT_EQ(SoapEventDispatch(&soap, id, 7, slots.data(), nullptr), 0) << id;
    std::vector<intptr_t> expected = Slots();
    if (id == 7) expected[1] = static_cast<intptr_t>(Low32(expected[1]));
    EXPECT_EQ(slots, expected) << id;
  }
}

TEST(SoapEventDispatch, KitObjectIsCreatedWithTheSinkAndTheWrapperAsContext) {
  kit_double::Reset();
  RecordingSOAP soap;
  ASSERT_EQ(kit_double::LastSink(), &SoapEventDispatch);
  ASSERT_EQ(kit_double::LastContext(), static_cast<SOAP*>(&soap));
  // What the kit would do: call the sink with the context it was given.
  soap.result = 3;
  intptr_t slots[1] = {1};
  EXPECT_EQ(kit_double::LastSink()(kit_double::LastContext(), 9, 1, slots, nullptr), 3);
  EXPECT_EQ(soap.handledId, 9);
}

}  // namespace
