// Fires the kit's events through the sink given to SOAP_Create, in the slot
// layouts of soapkit.h. Texts are converted from UTF-8 to the calling
// thread's code page and live for the duration of the sink call only.
#pragma once

#include <initializer_list>
#include <string_view>

#include "soapkit.h"

namespace soapkit {

class EventSink {
 public:
  EventSink(SOAP_EventSink sink, void* context) : sink_(sink), context_(context) {}

  // No events after this (the object is being destroyed).
  void Silence() { sink_ = nullptr; }

  void Connected(std::string_view description);
  void Disconnected(std::string_view description);
  void StartTransfer(int direction);
  void EndTransfer(int direction);
  void Header(std::string_view field, std::string_view value);
  void Status(std::string_view httpVersion, int status, std::string_view reason);

 private:
  struct Slot {
    bool isText;
    std::string_view text;  // UTF-8
    intptr_t number;
  };
  static Slot Text(std::string_view t) { return {true, t, 0}; }
  static Slot Number(intptr_t n) { return {false, {}, n}; }
  void Fire(int id, std::initializer_list<Slot> slots);

  SOAP_EventSink sink_;
  void* context_;
};

}  // namespace soapkit
