/*
 * soapkit: a small SOAP 1.1 client component over libcurl and libxml2.
 *
 * One kit object builds one SOAP request at a time from numbered properties
 * and methods, posts it over HTTP(S), and answers queries on the response.
 * Every text that the kit takes or hands out is 8-bit text in the calling
 * thread's code page (the codeset of its LC_CTYPE locale; ISO-8859-1 under the
 * C and POSIX locales); on the wire everything is UTF-8.
 *
 * Texts returned by SOAP_Get and SOAP_GetLastError belong to the kit object
 * and stay valid until the next call on the same object that changes them
 * (for property 52: until the next build or send). A kit object serves one
 * thread at a time.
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

/* ---- Properties (SOAP_Set / SOAP_Get) ---- */
enum {
  SOAPKIT_PROP_CONTENT_TYPE = 5,    /* content type of the request; "; charset=utf-8" is added */
  SOAPKIT_PROP_FAULT_ACTOR = 13,    /* read: faultactor (1.1) or Role (1.2) of the last fault */
  SOAPKIT_PROP_FAULT_CODE = 14,     /* read: faultcode (1.1) or Code/Value (1.2) */
  SOAPKIT_PROP_FAULT_STRING = 15,   /* read: faultstring (1.1) or Reason/Text (1.2) */
  SOAPKIT_PROP_METHOD = 27,         /* name of the body element */
  SOAPKIT_PROP_METHOD_URI = 28,     /* namespace URI of the body element */
  SOAPKIT_PROP_PASSWORD = 40,       /* HTTP Basic password (write only) */
  SOAPKIT_PROP_PACKET = 52,         /* read: request text after a build, answer text after a send */
  SOAPKIT_PROP_URL = 58,            /* endpoint URL, http:// or https:// */
  SOAPKIT_PROP_USER = 59,           /* HTTP Basic user */
  SOAPKIT_PROP_VALUE_FORMAT = 60,   /* integer: 0 text (escaped), 2 XML content (placed unescaped) */
  SOAPKIT_PROP_XPATH = 70,          /* selects a node of the last answer */
  SOAPKIT_PROP_XTEXT = 72,          /* read: text content of the selected node */

  /* The kit's own properties. */
  SOAPKIT_PROP_SOAP_ACTION = 200,       /* SOAPAction header; default URI ":" method ":" method "Request" */
  SOAPKIT_PROP_CA_FILE = 201,           /* CA bundle file; default: the system's CA store */
  SOAPKIT_PROP_CONNECT_TIMEOUT_MS = 202,/* integer; default 10000 */
  SOAPKIT_PROP_TIMEOUT_MS = 203,        /* integer, whole exchange; default 120000 */
  SOAPKIT_PROP_MAX_RESPONSE_BYTES = 204,/* integer; default 64 MiB */
  SOAPKIT_PROP_HTTP_STATUS = 205        /* read: HTTP status of the last exchange, as text */
};

/* ---- Methods (SOAP_Do); counted apart from the properties ---- */
enum {
  SOAPKIT_DO_ADD_NAMESPACE = 3,  /* prefix, URI */
  SOAPKIT_DO_ADD_PARAM = 4,      /* name, value */
  SOAPKIT_DO_BUILD_PACKET = 6,   /* builds the request from what was added since the last build */
  SOAPKIT_DO_SEND_REQUEST = 13   /* posts the built request and takes in the answer */
};

/* ---- Return codes ---- */
enum {
  SOAPKIT_OK = 0,
  SOAPKIT_ERR_HANDLE = 101,      /* null kit object */
  SOAPKIT_ERR_ARGUMENT = 102,    /* unknown property or method, missing or malformed argument */
  SOAPKIT_ERR_STATE = 103,       /* e.g. send before build, query before an answer */
  SOAPKIT_ERR_BUILD = 104,       /* the request cannot be built (bad name, value not well-formed) */
  SOAPKIT_ERR_TRANSPORT = 105,   /* connection, TLS or time-out failure; libcurl's text */
  SOAPKIT_ERR_HTTP = 106,        /* non-2xx answer that is no SOAP fault */
  SOAPKIT_ERR_RESPONSE = 107,    /* answer not well-formed XML, not SOAP, or over the size cap */
  SOAPKIT_ERR_XPATH = 108,       /* the path selects no node */
  SOAPKIT_ERR_INTERNAL = 109,    /* out of memory, or libcurl/libxml2 could not be set up */
  SOAPKIT_ERR_FAULT = 173        /* the answer is a SOAP fault (properties 13, 14, 15) */
};

/*
 * ---- Events (event id: slots) ----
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
