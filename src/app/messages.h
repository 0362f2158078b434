#pragma once
// The message catalogue: every text a message box shows, in the current
// language. The English texts stand here; the other languages are added to
// the same table, keyed by the same identifiers.

#include <cstdint>
#include <string_view>

namespace kestron {

enum class Msg : uint16_t {
  ReceiveBufferOverflow,
  PortOpenFailed,
  ParamSetCommandNoAnswer,
  UnableToGetParameters,
  GettingEventsFailed,
  PasswordSetError,
  PasswordClearError,
  CountersClearError,
  CheckDeviceFailed,
  ServerRefusedAllocation,
  ServerNotRunning,
  GettingCommParamsFailed,
  SendingCommParamsFailed,
  RestartFailed,
  UploadModeFailed,
  UnableToGetFileList,
  EvaluatedEventsCleared,
  DigitalEventsCleared,
  Count_
};

// Texts of the port layer that the catalogue does not hold; they are shown
// in English in every language.
inline constexpr std::string_view kSerialPortSetError = "An error occured while serial port set.";
inline constexpr std::string_view kServerClosedConnection =
    "Communication closed due Tarvek32 server close command received";

class MessageCatalogue {
 public:
  // Language codes: 1 Hungarian, 2 English, 3 German, 4 Serbian, 5 Italian.
  explicit MessageCatalogue(unsigned language = 2) : language_(language) {}
  unsigned Language() const { return language_; }
  std::string_view Text(Msg id) const;

 private:
  unsigned language_;
};

}  // namespace kestron
