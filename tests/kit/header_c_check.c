/* Compiles the kit's header as plain C, so that nothing C++-only slips into
 * the interface that hosts written in C include. */
#include "soapkit.h"

int kit_header_c_check(void);

int kit_header_c_check(void) {
  SOAP_EventSink sink = 0;
  (void)sink;
  return SOAPKIT_ERR_FAULT == 173 && SOAPKIT_PROP_PACKET == 52 && SOAPKIT_DO_SEND_REQUEST == 13;
}
