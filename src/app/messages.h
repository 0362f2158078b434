#pragma once
// The message catalogue: every text a message box or the access log shows,
// in the current language. Each message has a Hungarian, English, German and
// Serbian text; Italian and unknown language codes show the English ones.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestron {

// The messages in catalogue order; the texts stand in message_table.cpp.
enum class Msg : uint16_t {
  GraphicalEvaluator,
  CommBusy,
  FunctionNotAvailable,
  TimeSetNotAcknowledged,
  TimeSetSuccessful,
  ControlNotAcknowledged,
  ParamSetLengthMismatch,
  ControlBadAcknowledge,
  ControlUnknownCommand,
  ControlForbidden,
  ControlSuccessful,
  ParamSetByHandInProgress,
  ParamSetContentMismatch,
  ParamValidateNotAcknowledged,
  ParamSetInterruptedByHand,
  ParamSetSuccessful,
  ReceiveBufferOverflow,
  PortOpenFailed,
  DevicePasswordUnread,
  PortLost,
  PortTakeOverTimedOut,
  PortNotAssigned,
  PortMissing,
  PortNotSerial,
  PortBusy,
  PortNoAccess,
  BitNumberNotInteger,
  VariableNameNotFound,
  FileCannotOpen,
  ErrorPrefix,
  FileWord,
  RowSuffix,
  ThisFilesPrefix,
  RowTooLong,
  FileTooLong,
  FileSizeLimit,
  NotEnoughMemory,
  FileReadError,
  FileUnexpectedEnd,
  GivenVariableNotFound,
  RowUnknownDataType,
  TooManyDigitsAfterHash,
  ScreenTooFewRows,
  RowTooFewParameters,
  ThirdDataInvalid,
  FourthDataInvalid,
  FileBeginWrong,
  UnknownType,
  OnlineDescriptorNameTypeOnly,
  OnlineEvaluateRowCount,
  EvaluatedDescriptorNameTypeOnly,
  EvaluatedDescriptorDataCount,
  EventChannelSuffix,
  EventChannelRowCount,
  ControlRowCount,
  MainCaptionOffline,
  DevicePrefix,
  ScanManyDevicesConfirm,
  DigitalRecorderEmpty,
  DigitalRecorderNoNewEvent,
  NewEventsRequested,
  AllEventsRequested,
  DeviceWasRestarted,
  EvaluatePhraseInvalid,
  OnlineDataProcessingError,
  ParameterNameNotFound,
  Parametering,
  EnterNewParameterValue,
  InvalidDate,
  NoEvaluatedEventsInDevice,
  NoFurtherEvaluatedEventsInDevice,
  FileExistsOverwrite,
  ClickToInvert,
  AndGateButtonsHint,
  EquationMaximumMissing,
  DeleteAndGateFirst,
  EvaluatedDataProcessingError,
  DeviceName,
  EnterDeviceName,
  DeviceRenamedSuccessfully,
  Place,
  Description,
  PhoneNumber,
  InvalidFileFormat,
  DigitalEventsFromFile,
  NothingToPrint,
  OnlineBlockLengthMismatch,
  ParameterBlockLengthMismatch,
  NoEquationPrintConfirm,
  ValueAlwaysLow,
  ValueAlwaysHigh,
  DialOpeningPort,
  DialSuccessful,
  DialModemInit,
  DialDialing,
  DialUnsuccessful,
  DialWaitingForConnection,
  DialConnected,
  DialConnectFailed,
  ConnectThroughModem,
  DownloadParametersConfirm,
  ModifiedExitConfirm,
  ModifiedGetConfirm,
  ModifiedLoadConfirm,
  DeleteAllEventsConfirm,
  ChannelNames,
  ResetAllParametersConfirm,
  ResetEquationsConfirm,
  ValueOutOfRange,
  PrintNewPage,
  ParamSetCommandNoAnswer,
  ParamBlockNoAnswer,
  UnableToGetParameters,
  GettingEventsFailed,
  NotInThisVersion,
  FontLoadFailed,
  WaitingForPreviousComm,
  CheckingDisturbanceRecorder,
  NoDisturbanceRecorder,
  OperationError,
  TryAgain,
  NoDisturbanceRecord,
  RecordUpdated,
  DeleteSamplesConfirm,
  SamplesDeleted,
  DeleteNotStarted,
  QuerySuccessful,
  DeviceRestarted,
  SaveZavConfirm,
  RecordQueryInProgress,
  FirstEvent,
  LastEvent,
  NoMoreEvents,
  FileNameLabel,
  InvalidPassword,
  TooManyDisturbanceRecords,
  ReadBeyondEndOfFile,
  Password,
  EnterDevicePassword,
  NewEvents,
  PasswordDeleted,
  CountersDeleted,
  PasswordSet,
  PasswordSetError,
  PasswordClearError,
  CountersClearError,
  ServiceModeRequired,
  NewPassword,
  EnterNewPassword,
  PasswordFormatRule,
  ServiceModeTurnedOn,
  EnterServicePassword,
  OpticalFibreOneDevice,
  WrongCommandLineParameter,
  CheckDeviceFailed,
  CommandLineDAndSTogether,
  SaveTxtConfirm,
  WritingDisturbanceRecord,
  Loading,
  RecordOverwrittenConfirm,
  EventsNotChronological,
  EquationLegend,
  UsedResources,
  ScanRangeSameCode,
  DeviceResetSuccessful,
  DeviceResetFailed,
  SettingsNotSavedParamStart,
  ServerRefusedAllocation,
  ServerNotRunning,
  CurrentEventsLostConfirm,
  NoParameterScreens,
  NoOnlineScreens,
  NoDigitalEvents,
  NoEvaluatedEvents,
  WriteEquationsConfirm,
  ValuePasswordProtected,
  PasswordEntered,
  ServiceMode,
  SwitchParameterSetConfirm,
  DeviceFilesMissing,
  TooManyDeviceFiles,
  ParameterSetChangedConfirm,
  ProgramStarted,
  ProgramStopped,
  AutoConnectWith,
  ManualConnect,
  OfflineConnect,
  ConnectionClosed,
  DeviceParametersSet,
  CommandExecuted,
  DeviceDateTimeSet,
  GlobalTimeSet,
  DeviceRenamed,
  CountersCleared,
  DevicePasswordSet,
  DevicePasswordCleared,
  DeviceReset,
  SwitchingToParameterSet,
  ServiceModeOff,
  ServiceModeOn,
  EvaluatedEventsCleared,
  DigitalEventsCleared,
  GettingCommParamsFailed,
  SendingCommParamsFailed,
  RestartFailed,
  UploadModeFailed,
  HaltDeviceConfirm,
  RestartSuccessful,
  UploadModeEntered,
  DeviceRestartTitle,
  UploadModeTitle,
  NoDestinationVariables,
  UnableToGetFileList,
  FileDecompressionError,
  FilesDownloaded,
  CannotCreateFiles,
  NoFilesInDevice,
  NoFilesToDownload,
  FileAlreadyExists,
  OverwriteQuestion,
  FileNameOf,
  FileDateAndSize,
  UploadDate,
  UploaderComputerName,
  // Texts of this edition, beyond the original catalogue.
  DeviceTypeNameRefused,
  SettingsFileUnreadable,
  SettingsFileKeptAs,
  SettingsFileNotSaved,
  DebuggerSetupFailed,
  DebuggerCharError,
  DebuggerChecksumError,
  SymbolTableNotFound,
  MapSymbolsCut,
  NotValidInteger,
  MapFileUnreadable,
  ArchiveDamaged,
  ArchiveMemberMissing,
  FileWriteFailed,
  DeviceFileNameRefused,
  LogSaveFailed,
  WorkFileReopenFailed,
  FileNumberSuffix,
  SaveComtradeConfirm,
  Count_
};

inline constexpr std::size_t kMessageCount = static_cast<std::size_t>(Msg::Count_);

// Texts of the port layer that the catalogue does not hold; they are shown
// in English in every language.
inline constexpr std::string_view kSerialPortSetError = "An error occured while serial port set.";
inline constexpr std::string_view kServerClosedConnection =
    "Communication closed due Tarvek32 server close command received";
// The router dialog's texts, the same in every language.
inline constexpr std::string_view kRouterIncorrectHex = "Incorrect hex value: ";
inline constexpr std::string_view kRouterInLine = ".  In line: ";
inline constexpr std::string_view kRouterFileNotFound = "File not found: router.dat";
inline constexpr std::string_view kRouterSwitched = "Direredi router kapcsoló parancs kiadva.";
inline constexpr std::string_view kRouterChannel = "Csatorna: ";
inline constexpr std::string_view kRouterKey = "   MAB kulcs: ";

// One row of the catalogue: the texts of one message in each language. Texts
// that are joined with a value keep their leading or trailing blanks in every
// language.
struct MessageTexts {
  Msg id;
  std::string_view hungarian;
  std::string_view english;
  std::string_view german;
  std::string_view serbian;
};

// All rows, in catalogue order: row i holds message i.
std::span<const MessageTexts> MessageTable();

class MessageCatalogue {
 public:
  // Language codes: 1 Hungarian, 2 English, 3 German, 4 Serbian, 5 Italian.
  explicit MessageCatalogue(unsigned language = 2) : language_(language) {}
  unsigned Language() const { return language_; }
  // The text of a message in this catalogue's language; empty for an id
  // outside the catalogue.
  std::string_view Text(Msg id) const;

 private:
  unsigned language_;
};

}  // namespace kestron
