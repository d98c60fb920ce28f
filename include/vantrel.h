/*
 * Vantrel: publishes material master data and bills of material to SAP
 * through two SOAP web services.
 *
 * Load the library, fill the material record or the bill of material with
 * the input calls, then send. Settings come from "wbs.txt" in the process's
 * current directory, read once when the library is loaded.
 *
 * Every text is 8-bit text in the calling thread's code page (the codeset of
 * its LC_CTYPE locale; ISO-8859-1 under the C locale). Input lines are fields
 * separated by ";" with no quoting; nothing is trimmed. Calls are made one at
 * a time; the library keeps no pointer to any argument after a call returns.
 * Every output buffer is owned by the caller and must hold at least
 * VANTREL_BUFFER_SIZE bytes; the library writes one zero-terminated text of at
 * most VANTREL_BUFFER_SIZE - 1 bytes into it, cut at a character boundary if
 * longer. A null buffer pointer is skipped.
 */
#ifndef VANTREL_H
#define VANTREL_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VANTREL_API __declspec(dllexport)
#else
#define VANTREL_API __attribute__((visibility("default")))
#endif

#define VANTREL_BUFFER_SIZE 67072

/* Empties the material record, the vendor lines and the queued SOAP
 * parameters of both services. Returns 0. */
VANTREL_API int ClearMaterialInput(void);

/* Replaces the material record with one line of 16 fields:
 * IDCLA;MATNR;MAKTX_IT;MAKTX_EN;MEINS;PESOKG;PRZPIAN;(unused);then the times of
 * the phases TPR;ASV;IME;COL;IMI;FIN;ASB;CQE. The first three are required.
 * `line` may be null. Returns 0, or -1 when the line is refused (the record
 * then keeps its content). */
VANTREL_API int AddMaterial(const char* line);

/* Sends the material request. Writes the result line
 * "flag;TYPE;ID;NUMBER;MESSAGE" into `resultLine`, then the SAP answer (or the
 * error text) into `packetOrError`; both may be the same buffer, which then
 * holds the latter. Returns 0, or -1 when the exchange failed or TYPE is "E". */
VANTREL_API int SendMaterial(char* packetOrError, char* resultLine);

/* Empties the bill-of-material head and components and the queued SOAP
 * parameters of both services. Returns 0. */
VANTREL_API int ClearBOMInput(void);

/* Sets the bill-of-material head from "MATNR;IDCLA"; a line with an empty
 * MATNR changes nothing. `line` may be null. Returns 0. */
VANTREL_API int SetBOMMaterial(const char* line);

/* Appends one component, a line of 9 fields:
 * POSTP;POSNR;IDNRK;DOKNR;DOKAR;DOKTL;DOKVR;MENGE;MEINS, POSTP "L" (material:
 * IDNRK and MEINS required) or "D" (document: DOKNR and DOKAR required).
 * `line` may be null. Returns 0, or -1 when the component is rejected. */
VANTREL_API int AddBOMComponent(const char* line);

/* Sends the bill-of-material request; buffers and result as SendMaterial. */
VANTREL_API int SendBOM(char* packetOrError, char* resultLine);

/* Builds the bill-of-material request without sending it and writes it (or
 * the error text, which begins with "Error [") into `packetOrError`.
 * Returns 0. */
VANTREL_API int BOM_GetResponsePackage(char* packetOrError);

#ifdef __cplusplus
}
#endif

#endif /* VANTREL_H */
