// The wrapper over one kit SOAP object (`SOAP`, used as `MySOAP`), the event
// records the kit's events are unpacked into, and the sink `SoapEventDispatch`
// that hands each event to the wrapper's handler. The library ignores every
// kit event: each handler returns 0 and changes nothing.
#pragma once

#include <cstdint>

namespace soap {

// One record per event id; each field takes one parameter slot, in order (a
// 32-bit field the slot's low 32 bits, an 8-byte field the whole slot), and
// every record ends with a 32-bit field set to 0.
struct ConnectedEventParams { int32_t statusCode; intptr_t description; int32_t reserved; };
struct ConnectionStatusEventParams { intptr_t connectionEvent; int32_t statusCode; intptr_t description; int32_t reserved; };
struct DisconnectedEventParams { int32_t statusCode; intptr_t description; int32_t reserved; };
struct EndTransferEventParams { int32_t direction; int32_t reserved; };
struct ErrorEventParams { int32_t errorCode; intptr_t description; int32_t reserved; };
struct HeaderEventParams { intptr_t field; intptr_t value; int32_t reserved; };
struct RedirectEventParams { intptr_t location; int32_t accept; int32_t reserved; };
struct SSLServerAuthenticationEventParams {
  intptr_t certEncoded; intptr_t certSubject; intptr_t certIssuer; intptr_t status; intptr_t reservedText;
  int32_t accept; int32_t reserved;
};
struct StartTransferEventParams { int32_t direction; int32_t reserved; };
struct StatusEventParams { intptr_t httpVersion; int32_t statusCode; intptr_t description; int32_t reserved; };
struct TransferEventParams { int32_t direction; intptr_t bytesTransferred; int32_t percentDone; int32_t reserved; };

class SOAP {
 public:
  // Creates the kit object with SoapEventDispatch as sink and this wrapper as
  // its context; the handle is stored as the kit returns it.
  SOAP();
  virtual ~SOAP();  // destroys the kit object
  SOAP(const SOAP&) = delete;
  SOAP& operator=(const SOAP&) = delete;

  void* Handle() const { return handle_; }

  // Handlers of events 1 to 11, in id order.
  virtual int FireConnected(ConnectedEventParams& e);
  virtual int FireConnectionStatus(ConnectionStatusEventParams& e);
  virtual int FireDisconnected(DisconnectedEventParams& e);
  virtual int FireEndTransfer(EndTransferEventParams& e);
  virtual int FireError(ErrorEventParams& e);
  virtual int FireHeader(HeaderEventParams& e);
  virtual int FireRedirect(RedirectEventParams& e);
  virtual int FireSSLServerAuthentication(SSLServerAuthenticationEventParams& e);
  virtual int FireStartTransfer(StartTransferEventParams& e);
  virtual int FireStatus(StatusEventParams& e);
  virtual int FireTransfer(TransferEventParams& e);

 private:
  void* handle_;
};

class MySOAP : public SOAP {};

// The sink given to SOAP_Create. Ids outside 1 to 11 call no handler and give
// 0; after event 7 the record's 32-bit field is written back into slot 1,
// sign-extended.
int SoapEventDispatch(void* context, int eventId, int count, intptr_t* params, int* lengths);

}  // namespace soap
