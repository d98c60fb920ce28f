/*
 * soapkit: a small SOAP 1.1 client component over libcurl and libxml2.
 *
 * One kit object builds one SOAP request at a time from numbered properties
 * and methods, posts it over HTTP(S), and answers queries on the response.
 * Every text that the kit takes or hands out is 8-bit text in the calling
 * thread's code page (the codeset of its LC_CTYPE locale; ISO-8859-1 under the
 * C and POSIX locales); on the wire everything is UTF-8. Characters that the
 * caller's code page lacks read as "?".
 *
 * Texts returned by SOAP_Get and SOAP_GetLastError belong to the kit object
 * and stay valid until the next call on the same object that changes them.
 * Property 52 keeps two texts apart: the request text stays valid until the
 * next build (method 6), the answer text until the next send (method 13).
 * A kit object serves one thread at a time.
 *
 * Typical use: set 58, 59, 40, 5, 27, 28 and 60; add namespaces (method 3)
 * and parameters (method 4); build (method 6); send (method 13); then set
 * property 70 to a path and read property 72, once per value wanted.
 *
 * Each build starts the next package afresh: the namespaces and parameters
 * added before a build (successful or not) are gone after it, so a package
 * holds exactly what was added since the last build. All properties persist.
 *
 * The request: an XML declaration for UTF-8, then
 *   <SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"
 *                      xmlns:PREFIX="URI"...><SOAP-ENV:Body>
 *   <P:METHOD><NAME>value</NAME>...</P:METHOD></SOAP-ENV:Body></SOAP-ENV:Envelope>
 * with every added namespace declared once on the envelope. P is the prefix
 * of the added namespace whose URI is the method URI, or else "m" (or m1,
 * m2, ... when taken) declared on the method element itself; the method
 * element never uses a default namespace, so its children stay unqualified.
 * Value format 0 escapes a value as text; value format 2 places it as XML
 * content, after checking that it is well-formed content (no DTD, only the
 * predefined entities, only declared prefixes).
 *
 * The exchange: HTTP/1.1 POST to property 58 with
 *   Content-Type: <property 5>; charset=utf-8
 *   SOAPAction: "<property 28>:<property 27>:<property 27>Request" (or "<property 200>")
 *   Authorization: Basic ... (from 59 and 40, sent with the first request; none when 59 is empty)
 * Only http and https; redirects are never followed; TLS peer certificate and
 * host name are always verified, against libcurl's default CA store unless
 * property 201 names a CA bundle file. The proxy variables of the
 * environment apply. One libcurl handle per kit object, kept for its life, so
 * that consecutive sends reuse the connection. Each send posts the request at
 * most once: when a reused connection dies after the request went out and
 * before any answer came, the send fails with 105 rather than posting again
 * (the server may already have processed it); the next send reconnects.
 *
 * The answer: parsed once per send; it is never loaded from or allowed to
 * reach the network or the file system, and an answer with a document type
 * declaration is refused (SOAP forbids one) before anything in it is read.
 * A SOAP 1.1 or 1.2 Fault in the Body gives 173 whatever the HTTP status.
 * Other non-2xx statuses give 106; their body is parsed only when its
 * content type is XML (or absent), to find a fault.
 *
 * Paths (property 70): "/"-separated element names without prefixes, the
 * leading "/" optional; the first step names the document element, each
 * further step selects the first child element of that local name, whatever
 * its namespace. Property 72 then reads the text content of that element.
 *
 * The password is never shown: not in SOAP_Get, error texts, packets or events.
 */
#ifndef SOAPKIT_H
#define SOAPKIT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define SOAPKIT_API __declspec(dllexport)
#else
#define SOAPKIT_API __attribute__((visibility("default")))
#endif

/*
 * Event sink. `params` holds `count` pointer-sized slots; a text slot holds a
 * `const char*` in the caller's code page, a number slot the number itself.
 * The sink's result is handed back to the kit (see event 7).
 */
typedef int (*SOAP_EventSink)(void* context, int event_id, int count, intptr_t* params, int* lengths);

/* Creates a kit object; the sink (may be null) is called with `context`. */
SOAPKIT_API void* SOAP_Create(SOAP_EventSink sink, void* context);

/* Destroys a kit object; null is ignored. */
SOAPKIT_API void SOAP_Destroy(void* soap);

/*
 * Sets a property. `value` is a zero-terminated text when `length` is 0, or
 * `length` bytes of text otherwise; integer properties take the integer
 * itself in the place of the pointer. Index is 0 for every property here.
 * Returns 0 or a code of the table below.
 */
SOAPKIT_API int SOAP_Set(void* soap, int property, int index, const void* value, int length);

/* Reads a property: a text owned by the kit, or null. `length` may be null. */
SOAPKIT_API char* SOAP_Get(void* soap, int property, int index, int* length);

/*
 * Runs a method with `count` argument texts, `args[count]` being an empty
 * entry; `lengths` holds count + 1 lengths, 0 for zero-terminated texts.
 * Returns 0 or a code of the table below.
 */
SOAPKIT_API int SOAP_Do(void* soap, int method, int count, void** args, int* lengths);

/* The text of the last failure on this object, or null when there was none. */
SOAPKIT_API char* SOAP_GetLastError(void* soap);

/* ---- Properties (SOAP_Set / SOAP_Get) ----
 * Every property but 40 can be read; the integer ones read as decimal text.
 * A refused setting leaves the old value in place and returns 102. */
enum {
  SOAPKIT_PROP_CONTENT_TYPE = 5,    /* "type/subtype"; "; charset=utf-8" is added; default "text/xml" */
  SOAPKIT_PROP_FAULT_ACTOR = 13,    /* read: faultactor (1.1) or Role (1.2) of the last fault; "" when none */
  SOAPKIT_PROP_FAULT_CODE = 14,     /* read: faultcode (1.1) or Code/Value (1.2) */
  SOAPKIT_PROP_FAULT_STRING = 15,   /* read: faultstring (1.1) or Reason/Text (1.2) */
  SOAPKIT_PROP_METHOD = 27,         /* name of the body element; checked as an XML name when built */
  SOAPKIT_PROP_METHOD_URI = 28,     /* namespace URI of the body element; no control characters or '"' */
  SOAPKIT_PROP_PASSWORD = 40,       /* HTTP Basic password (write only) */
  SOAPKIT_PROP_PACKET = 52,         /* read: request text after a build, answer text after a send; null
                                       after a failed build or before either */
  SOAPKIT_PROP_URL = 58,            /* endpoint URL, http:// or https://; no control characters, no
                                       user or password in it */
  SOAPKIT_PROP_USER = 59,           /* HTTP Basic user, without ":"; empty: no authentication */
  SOAPKIT_PROP_VALUE_FORMAT = 60,   /* integer: 0 text (escaped), 2 XML content (placed unescaped);
                                       default 0; applies to the parameters added after it is set */
  SOAPKIT_PROP_XPATH = 70,          /* selects an element of the last answer (see Paths above) */
  SOAPKIT_PROP_XTEXT = 72,          /* read: text content of the selected element */

  /* The kit's own properties. */
  SOAPKIT_PROP_SOAP_ACTION = 200,       /* SOAPAction, sent in double quotes; empty (the default): URI ":"
                                           method ":" method "Request"; no control characters or '"' */
  SOAPKIT_PROP_CA_FILE = 201,           /* CA bundle file (a file name, bytes as given); empty (the
                                           default): libcurl's default CA store */
  SOAPKIT_PROP_CONNECT_TIMEOUT_MS = 202,/* integer, 1 to 2147483647; default 10000 */
  SOAPKIT_PROP_TIMEOUT_MS = 203,        /* integer, whole exchange, 1 to 2147483647; default 120000 */
  SOAPKIT_PROP_MAX_RESPONSE_BYTES = 204,/* integer, at least 1; default 67108864 (64 MiB); a larger
                                           answer is cut off while it arrives and refused with 107 */
  SOAPKIT_PROP_HTTP_STATUS = 205        /* read: HTTP status of the last exchange, as text; "" when none */
};

/* ---- Methods (SOAP_Do); counted apart from the properties ---- */
enum {
  SOAPKIT_DO_ADD_NAMESPACE = 3,  /* prefix, URI */
  SOAPKIT_DO_ADD_PARAM = 4,      /* name, value */
  SOAPKIT_DO_APPEND_TO_PARAM = 5,/* text: appended to the value of the parameter added last (103 when
                                    none since the last build), so that a caller can hand over a value
                                    of many megabytes in pieces instead of converting it whole; each
                                    piece ends at a character boundary */
  SOAPKIT_DO_BUILD_PACKET = 6,   /* builds the request from what was added since the last build */
  SOAPKIT_DO_SEND_REQUEST = 13   /* posts the built request and takes in the answer */
};

/* ---- Return codes ----
 * After any non-zero code SOAP_GetLastError names the failing step. */
enum {
  SOAPKIT_OK = 0,
  SOAPKIT_ERR_HANDLE = 101,      /* null kit object */
  SOAPKIT_ERR_ARGUMENT = 102,    /* unknown property or method, index not 0, missing or malformed
                                    argument, refused property value, malformed path */
  SOAPKIT_ERR_STATE = 103,       /* send before a successful build, send without URL, query before a
                                    SOAP answer, any set or method called from the object's event sink */
  SOAPKIT_ERR_BUILD = 104,       /* the request cannot be built (method name no XML name, no method
                                    or URI, value not well-formed, prefix bound to two URIs) */
  SOAPKIT_ERR_TRANSPORT = 105,   /* connection, TLS, time-out failure, body cut short, connection lost
                                    before any answer; libcurl's text */
  SOAPKIT_ERR_HTTP = 106,        /* non-2xx answer that is no SOAP fault; text "HTTP 401 Unauthorized" */
  SOAPKIT_ERR_RESPONSE = 107,    /* 2xx answer empty, not well-formed XML, with a DTD, no SOAP
                                    envelope, or (any status) over the size cap */
  SOAPKIT_ERR_XPATH = 108,       /* the path selects no element; the text names the path and the step */
  SOAPKIT_ERR_INTERNAL = 109,    /* out of memory, or libcurl/libxml2 could not be set up */
  SOAPKIT_ERR_FAULT = 173        /* the answer is a SOAP fault (properties 13, 14, 15); text
                                    "SOAP fault received (HTTP 500)" */
};

/*
 * ---- Events (event id: slots) ----
 * Fired during a send, on the calling thread; texts are in the caller's code
 * page and valid for the sink call only; the sink's result is ignored. The
 * sink may read properties, but sets and methods on the same object are
 * refused with 103 while the send runs; SOAP_Destroy from the sink is carried
 * out when the send returns. The kit fires 1, 3, 4, 6, 9 and 10:
 *  1 when a new connection is established (status 0, "connected to HOST port N"),
 *  9 then 4 with direction 0 around the request, 10 for each status line,
 *  6 for each answer header, 9/4 with direction 1 around the answer,
 *  3 when a connection the kit opened closes during a send (status 0; reported
 *    after the answer's 4); connections still open at SOAP_Destroy close silently.
 * Events 2, 5, 7, 8 and 11 are never fired (redirects are never followed).
 *
 *  1 Connected       : status code (int), description (text)
 *  2 ConnectionStatus: event name (text), status code (int), description (text)
 *  3 Disconnected    : status code (int), description (text)
 *  4 EndTransfer     : direction (int; 0 request, 1 answer)
 *  5 Error           : error code (int), description (text)
 *  6 Header          : field (text), value (text) of an answer header
 *  7 Redirect        : location (text), accept (int; written back by the sink; never followed)
 *  8 SSLServerAuthentication: certificate (text), subject (text), issuer (text), status (text),
 *                      reserved (text), accept (int)
 *  9 StartTransfer   : direction (int)
 * 10 Status          : HTTP version (text), status code (int), reason phrase (text)
 * 11 Transfer        : direction (int), bytes transferred (int64), percent done (int)
 */
enum {
  SOAPKIT_EVENT_CONNECTED = 1,
  SOAPKIT_EVENT_CONNECTION_STATUS = 2,
  SOAPKIT_EVENT_DISCONNECTED = 3,
  SOAPKIT_EVENT_END_TRANSFER = 4,
  SOAPKIT_EVENT_ERROR = 5,
  SOAPKIT_EVENT_HEADER = 6,
  SOAPKIT_EVENT_REDIRECT = 7,
  SOAPKIT_EVENT_SSL_SERVER_AUTHENTICATION = 8,
  SOAPKIT_EVENT_START_TRANSFER = 9,
  SOAPKIT_EVENT_STATUS = 10,
  SOAPKIT_EVENT_TRANSFER = 11
};

#ifdef __cplusplus
}
#endif

#endif /* SOAPKIT_H */
