// The kit wrapper and its event sink.
#include "soap/soap_wrapper.h"

#include "soapkit.h"

namespace soap {

namespace {

// Drops whatever the upper half of a slot holds and reads the rest as signed: in a 64-bit slot
// 0x1000000C8 gives 200 and 0xFFFFFFFF gives -1.
int32_t Low32(intptr_t slot) { return static_cast<int32_t>(static_cast<uint64_t>(slot) & 0xFFFFFFFFu); }

}  // namespace

// The context goes in as a SOAP*, the exact type SoapEventDispatch casts it back to. An event
// raised while SOAP_Create still runs would find handle_ not yet set and reach the base handlers,
// since no derived part exists yet.
SOAP::SOAP() : handle_(SOAP_Create(&SoapEventDispatch, this)) {}

SOAP::~SOAP() { SOAP_Destroy(handle_); }

int SOAP::FireConnected(ConnectedEventParams&) { return 0; }
int SOAP::FireConnectionStatus(ConnectionStatusEventParams&) { return 0; }
int SOAP::FireDisconnected(DisconnectedEventParams&) { return 0; }
int SOAP::FireEndTransfer(EndTransferEventParams&) { return 0; }
int SOAP::FireError(ErrorEventParams&) { return 0; }
int SOAP::FireHeader(HeaderEventParams&) { return 0; }
int SOAP::FireRedirect(RedirectEventParams&) { return 0; }
int SOAP::FireSSLServerAuthentication(SSLServerAuthenticationEventParams&) { return 0; }
int SOAP::FireStartTransfer(StartTransferEventParams&) { return 0; }
int SOAP::FireStatus(StatusEventParams&) { return 0; }
int SOAP::FireTransfer(TransferEventParams&) { return 0; }

int SoapEventDispatch(void* context, int eventId, int /*count*/, intptr_t* params, int* /*lengths*/) {
  // The id alone fixes which slots a case reads, from p[0] for 4 and 9 up to p[5] for 8, so the
  // kit must pass at least that many.
  if (eventId < 1 || eventId > 11 || context == nullptr || params == nullptr) return 0;
  SOAP* soap = static_cast<SOAP*>(context);
  const intptr_t* p = params;
  switch (eventId) {
    case 1: {
      ConnectedEventParams e{Low32(p[0]), p[1], 0};
      return soap->FireConnected(e);
    }
    case 2: {
      ConnectionStatusEventParams e{p[0], Low32(p[1]), p[2], 0};
      return soap->FireConnectionStatus(e);
    }
    case 3: {
      DisconnectedEventParams e{Low32(p[0]), p[1], 0};
      return soap->FireDisconnected(e);
    }
    case 4: {
      EndTransferEventParams e{Low32(p[0]), 0};
      return soap->FireEndTransfer(e);
    }
    case 5: {
      ErrorEventParams e{Low32(p[0]), p[1], 0};
      return soap->FireError(e);
    }
    case 6: {
      HeaderEventParams e{p[0], p[1], 0};
      return soap->FireHeader(e);
    }
    case 7: {
      RedirectEventParams e{p[0], Low32(p[1]), 0};
      const int result = soap->FireRedirect(e);
      // The handler works on a copy, so a change to accept reaches the kit only through this
      // store, which must follow the call. An accept of 1 is stored as 1, and -1 as a slot of all
      // ones.
      params[1] = static_cast<intptr_t>(e.accept);  // sign-extended back to the kit
      return result;
    }
    case 8: {
      SSLServerAuthenticationEventParams e{p[0], p[1], p[2], p[3], p[4], Low32(p[5]), 0};
      return soap->FireSSLServerAuthentication(e);
    }
    case 9: {
      StartTransferEventParams e{Low32(p[0]), 0};
      return soap->FireStartTransfer(e);
    }
    case 10: {
      StatusEventParams e{p[0], Low32(p[1]), p[2], 0};
      return soap->FireStatus(e);
    }
    case 11: {
      TransferEventParams e{Low32(p[0]), p[1], Low32(p[2]), 0};
      return soap->FireTransfer(e);
    }
  }
  return 0;
}

}  // namespace soap
