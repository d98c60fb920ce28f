// Placeholder C entry points; the real component replaces this file.
#include "soapkit.h"

extern "C" {
void* SOAP_Create(SOAP_EventSink, void*) { return nullptr; }
void SOAP_Destroy(void*) {}
int SOAP_Set(void*, int, int, const void*, int) { return SOAPKIT_ERR_HANDLE; }
char* SOAP_Get(void*, int, int, int*) { return nullptr; }
int SOAP_Do(void*, int, int, void**, int*) { return SOAPKIT_ERR_HANDLE; }
char* SOAP_GetLastError(void*) { return nullptr; }
}
