/*
 * Holds the part of the bus that needs no callback type: the one table behind every call, plus the
 * throwing helpers for the templates in the header. AddListener and RemoveListener compare
 * type_info first and come here only on a mismatch, so readable names are built just for the
 * error. The inspection calls read the same table through ListBase.
 */
#include "framework/core/messenger.h"

#include <cxxabi.h>

#include <cstdlib>

namespace {

// "CallBackDelegate::Callback<int>" rather than the mangled name.
std::string ReadableName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // The name is copied before the buffer goes, since __cxa_demangle allocates it with malloc. On
  // failure the raw name is used, and free accepts the null.
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  std::free(demangled);
  return name;
}

std::string MismatchMessage(std::string_view eventType, const std::string& stored,
                            const std::string& offered, std::string_view operation) {
  std::string message = "Messenger: cannot ";
  message.append(operation);
  message.append(" a listener of type ");
  message.append(offered);
  message.append(" for event \"");
  message.append(eventType);
  message.append("\": its listeners are of type ");
  message.append(stored);
  return message;
}

}  // namespace

// The base is built first, so the message reads both signatures before the members below move them
// away.
MessengerTypeMismatch::MessengerTypeMismatch(std::string_view eventType,
                                             std::string storedSignature,
                                             std::string offeredSignature,
                                             std::string_view operation)
    : std::logic_error(MismatchMessage(eventType, storedSignature, offeredSignature, operation)),
      event_type_(eventType),
      stored_(std::move(storedSignature)),
      offered_(std::move(offeredSignature)) {}

Messenger::Table& Messenger::eventTable() {
  // Made on first use so that listeners added during static initialisation find it.
  static Table table;
  return table;
}

void Messenger::ThrowMismatch(std::string_view eventType, const std::type_info& stored,
                              const std::type_info& offered, std::string_view operation) {
  throw MessengerTypeMismatch(eventType, ReadableName(stored), ReadableName(offered), operation);
}

void Messenger::ThrowEmptyHandler(std::string_view eventType) {
  throw std::invalid_argument("Messenger: empty listener for event \"" + std::string(eventType) +
                              "\"");
}

bool Messenger::HasEntry(std::string_view eventType) {
  return eventTable().find(eventType) != eventTable().end();
}

int Messenger::ListenerCount(std::string_view eventType) {
  const Table& table = eventTable();
  const auto it = table.find(eventType);
  // The callback type is unknown here, so the count comes from the virtual size().
  return it == table.end() ? 0 : it->second->size();
}

void Messenger::ClearAllForTests() {
  // Swap first: a listener's destructor may come back into the bus.
  Table dropped;
  // The old lists die on return, so a listener added by such a destructor lands in the emptied
  // table and stays there.
  dropped.swap(eventTable());
}
