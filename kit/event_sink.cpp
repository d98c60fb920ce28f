// Event delivery. A sink's result is ignored: none of the events the kit
// fires asks the sink for a decision.
#include "event_sink.h"

#include <memory>
#include <string>

#include "platform/codepage.h"

namespace soapkit {

void EventSink::Fire(int id, std::initializer_list<Slot> slots) {
  if (sink_ == nullptr) return;
  constexpr std::size_t kMaxSlots = 6;
  // Every answer brings several headers: texts that are plain ASCII (the
  // same in every code page) are copied into this frame; only another text
  // is converted, into storage made for it.
  char room[1024];
  std::size_t used = 0;
  std::unique_ptr<std::string[]> converted;
  intptr_t params[kMaxSlots] = {};
  int lengths[kMaxSlots] = {};
  std::size_t i = 0;
  for (const Slot& s : slots) {
    if (i == kMaxSlots) break;
    if (!s.isText) {
      params[i] = s.number;
    } else if (s.text.size() < sizeof room - used && platform::IsAscii(s.text)) {
      char* copy = room + used;
      s.text.copy(copy, s.text.size());
      copy[s.text.size()] = '\0';
      used += s.text.size() + 1;
      params[i] = reinterpret_cast<intptr_t>(copy);
      lengths[i] = static_cast<int>(s.text.size());
    } else {
      if (!converted) converted.reset(new std::string[kMaxSlots]);
      converted[i] = platform::Utf8ToCodePage(s.text);
      params[i] = reinterpret_cast<intptr_t>(converted[i].c_str());
      lengths[i] = static_cast<int>(converted[i].size());
    }
    ++i;
  }
  sink_(context_, id, static_cast<int>(i), params, lengths);
}

void EventSink::Connected(std::string_view description) {
  Fire(SOAPKIT_EVENT_CONNECTED, {Number(0), Text(description)});
}

void EventSink::Disconnected(std::string_view description) {
  Fire(SOAPKIT_EVENT_DISCONNECTED, {Number(0), Text(description)});
}

void EventSink::StartTransfer(int direction) { Fire(SOAPKIT_EVENT_START_TRANSFER, {Number(direction)}); }

void EventSink::EndTransfer(int direction) { Fire(SOAPKIT_EVENT_END_TRANSFER, {Number(direction)}); }

void EventSink::Header(std::string_view field, std::string_view value) {
  Fire(SOAPKIT_EVENT_HEADER, {Text(field), Text(value)});
}

void EventSink::Status(std::string_view httpVersion, int status, std::string_view reason) {
  Fire(SOAPKIT_EVENT_STATUS, {Text(httpVersion), Number(status), Text(reason)});
}

}  // namespace soapkit
