/*
 * Checks the message catalogue against the full English table kept here, row by row in catalogue
 * order, and then checks rules that every language column must keep. A MessageCatalogue is built
 * from a language code and answers Text for a Msg identifier. The tests turn row indexes into
 * identifiers with a plain cast, so the table order, the Msg numbering and kMessageCount must all
 * agree. Helpers measure edge blanks, count substrings and decode UTF-8, so each translated column
 * can be compared with the English one for emptiness, copying, blanks, line breaks and encoding.
 */
#include "app/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace kestron {
namespace {

// The English catalogue as the program shows it, in catalogue order.
const char* const kExpected[] = {
    "Graphical evaluator",
    "The communication subsystem is busy. Try it later.",
    "This function currently not available!",
    "Probably the device's time and date setting was not successfull! The reason of error: the "
    "device was not (or badly) acknowledged the command.",
    "The device's time and date setting was successfull!",
    "Probably the execution of control was not successfull!  The reason of error: The device was "
    "not acknowledged the execution of command.",
    "The device's parametering was not successfull!  The reason of error: sent and got back "
    "parameter-link's length is not same.",
    "Probably the execution of control was not successfull!  The reason of error: The device "
    "acknowledge the execution of command badly.",
    "The execution of control was not successfull! The reason of error: the control command is "
    "unknown.",
    "The execution of control was not successfull! The reason of error: the task can not be "
    "executed, or the control is forbidden.",
    "Device acknowledge the execution of control successfull.",
    "The device's parametering was not succesfull!  The reason of error: the device is being "
    "parametered by hand right now!",
    "The device's parametering was not succesfull!  The reason of error: sent andgot back "
    "parameter-link's context is not same.",
    "Probably the parametering was not successfull, because the device did not acknowledge the "
    "validating command.",
    "The parametering was not successfull, because the device during the operation appeal "
    "hand-operated parametering.",
    "The device's parametering was successfull.",
    "The serial line's receive puffer is overflow!",
    "Opening of communication port was not successfull. There is not selected port or the current "
    "port does not exist or it is used by another program. Choose another port!",
    "The device password could not be read, so the operation was not started. Check "
    "the line and select the device again.",
    "The connection through the communication port was lost (the adapter was "
    "unplugged or the line was closed). Communication has stopped; select the port "
    "or the device again to reconnect.",
    "The communication subsystem did not become free in time, the operation was "
    "abandoned. Try it later.",
    "no device is assigned to this port",
    "does not exist",
    "is not a serial device",
    "is used by another program",
    "may not be opened (no permission)",
    "The bit number after $ in a formula is not a decimal integer: ",
    "The name of variable can not be found: ",
    "File can not be found or could not be open: ",
    "Error ",
    " file ",
    " row.",
    " This file's ",
    " row too long. The row can not be longer then 250 charcter!",
    "The file below too long: ",
    ".  Size of file can not be bigger then 64 kB.",
    "Not enough dinamic memory to load the device.",
    "Reading error from the file below: ",
    "The file below had an unexpected end: ",
    "The given name of variable can not be found!",
    " row.  Unknown datatype!",
    "  The maximum number of numbers after # can be four.",
    "  The screen contains less than 25 row.",
    "  The row contains few parameters.",
    " Third data of the row can not be interpreted.",
    " Fourth data of the row can not be interpreted.",
    " Begin of the file is wrong.",
    " The unknown type: ",
    " Only the name and the datatype occur in On-line descriptor.",
    " Only can be 3 or 5 datarow in the On-line evaluate.",
    " Only the name and the datatype occur in the descriptor of evaluated digital events.",
    " Only 3 or 5 data occur in the descriptor of evaluated digital events.",
    " event chanel.",
    " When chanels of eventrecorder is given only 4 datarow can be occur. ",
    " Giving of controls only can be in 4 datarow.",
    "Kestrona parameters - [Off-Line]",
    "Device: ",
    "You want to ask more than 50 devices. The operation may take more than half a minute. Are you "
    "sure you want to continnue?",
    "Digital event recorder do not contain any events!",
    "Digital event recorder do not contain new event!",
    "New events have been requested.",
    "All events have been requested.",
    "Device was restarted.",
    "Program can not interpret the evaluate phrase below: ",
    "    Error occured during the processing on-line datas.",
    "There is not dataname like this among the parameter variables: ",
    "Parametering",
    "Please enter the new value of parameter :",
    "Entered date is not valid. Please check the settings.",
    "There is not evaluated events in the device!",
    "There is not further evaluated events in the device!",
    "The file already exist. Do you wish to overwrite it?",
    "Click to invert",
    "Left button:decrease AND gate,  Right button:increase AND gate",
    " The maximum number of equations is missing.",
    "Delete the AND gate, before decreasing the size of the OR gate.",
    "    An error occured during the processing evaulated datas.",
    "Device name",
    "Enter the new name of the device:",
    "The device was successfully renamed.",
    "Place",
    "Description",
    "Phone Nr",
    "The file format is invalid!",
    "Digital events from file:",
    "There are no data to print",
    "The received and the excepted on-line data block length is different!\r\n Excepted/received "
    "bytes: ",
    "The received and the excepted parameter data block length is different!\r\n Excepted/received "
    "bytes: ",
    "There are not equation defined to this destination. The output value is locked. Do you want "
    "to print it?",
    "The value is always low",
    "The value is always high",
    "> Opening port...",
    "  Successful.",
    "> Modem init...",
    "> Dialing",
    "! Unsuccessful!",
    "> Waiting for the connection...",
    "The connection estabilished",
    "Couldn't establish the connection!",
    "Connect throught modem",
    "Are you sure to download the parameters to the device?",
    "The parameter window contains modified parameters. Are you sure you want to exit?",
    "The parameter window contains modified parameters. This setting will be lost. Are you sure "
    "you want to get the parameters from the device?",
    "The parameter window contains modified parameters. This setting will be lost. Are you sure "
    "you want to load the parameters from a file?",
    "Are you sure you want to delete all events from the device?",
    "The names of the chanels:",
    "All parameters and equtations vill be reset. The station and device code will be set to zero, "
    "and the communication speed will be set to the minimum value. It will causes possible "
    "communication failure after downloading the parameters to the device. Do you want to "
    "continue?",
    "All equtations vill be reset. Do you want to continue?",
    "The entered value is out of range.",
    "---- New page at print. ----",
    "The device's parametering was not succesfull!  The reason of error: Nothing recived after "
    "parameter set command.",
    "The device's parametering was not succesfull!  The reason of error: Nothing recived after "
    "downloading parameter block.",
    "Unable to get the parameters from device!",
    "Getting of the events wasn't successful. Please try again.",
    "This function isn't available in this version.",
    "Unable to load one of the required font. The text lines in the windows will be unreadable. "
    "Please check the following file in the programs directory: KESTRONW.FON",
    "Waiting for the end of previous communication process...",
    "Checking disturbance recorder...",
    "This device doesn't contain disturbance recorder.",
    "Error, during the execution of operation !",
    "Try again?",
    "There isn't any disturbance record in device.",
    "Record updated !",
    "You will delete all samples in device.\r\nAre you sure, you want to continnue ?",
    "Samples deleted.",
    "Deleting can't be started.",
    "Asking was successful.",
    "Device restarted",
    "You will save the selected record to *.zav file.\r\nAre you sure, you want to continnue ?",
    "Asking record is in process... ",
    "This is the first event!",
    "This is the last event!",
    "No more events!",
    "FILENAME: ",
    "Invalid password!",
    "Too many disturbance records!",
    "Read beyond end of file!",
    "Password",
    "Please enter the password of device:",
    "New events",
    "The password successfully deleted.",
    "The counters successfully deleted.",
    "Password successfully set.",
    "An error occured during password set.",
    "An error occured during password clear.",
    "An error occured during counters clear.",
    "You need service mode to access this function.",
    "New password",
    "Please enter the new password:",
    " The password could contain numbers only between 1 and 4, maximun 4 characters.",
    "You turned on the service mode. Now you can clear the counters and the password.",
    "Please enter password for service mode:",
    "Please ensure, that only one device is connected if you use optical fibre.",
    "Wrong command-line parameter: ",
    "The communication with the selected device wasn't successful.",
    "The parameter /d and /s must specify together!",
    "You will save the selected record to *.txt file.\r\nAre you sure, you want to continnue ?",
    "Writing disturbance record into file...",
    "Loading:",
    "The record damaged due to overwriting.\r\nContinue anyway?",
    "The events are not in chronological order. This will disturb the graphical evaluator!",
    "! : inverted source     & : latched source",
    "Used resources : ",
    "The start and the end device code set same value. Please check the settings.",
    "Device reset successful.",
    "Device reset was not successful.",
    "The software won't save these settings, because it is in the parameter-starting mode.",
    "Tarvek32 refused the allocation of the specified device: ",
    "Unable to connect to the Tarvek32. (Tarvek32 is running?)",
    "The current events will be lost. Continue?",
    "There is no parameter screen(s).",
    "There is no on-line screen(s).",
    "There aren't digital events.",
    "There aren't evaluated events.",
    "There are equatations. Would you like to write them to this file?",
    "This value is password protected. ",
    "Password entered",
    "Service mode",
    "Are you sure you want to switch to the new parameter set? If the new set has different "
    "communication settings, it will occur communication error. Continue?",
    "Unable to find reuired files to open this device:",
    "Too many device files in the device directory.",
    "Kestronw detected a parameter set changing. Do you want to get the new parametersfrom the "
    "device? (The current changes will be lost!)",
    "Kestron for Windows started",
    "Kestron for Windows stopped",
    "Auto connect with:",
    "Manual connect",
    "Off-line connect",
    "Connection closed",
    "Device parameters set",
    "Command executed",
    "Device date and time set",
    "Global time set",
    "Device renamed : ",
    "Counters cleared",
    "Device password set",
    "Device password cleared",
    "Device reset",
    "Switching to parameter set nr",
    "Service mode off",
    "Service mode on",
    "Evaluated events cleared",
    "Digital events cleared",
    "Getting of the comm. parameters was'nt successful.",
    "Sending of the comm. parameters was'nt successful.",
    "Restart wasn't successful.",
    "Swith to upload mode wasn't successful.",
    "Are you sure? Entering this mode will halt the device's functions.",
    "Restart was successful.",
    "Entering to software upload mode was successful. Power off the device or use the uploader "
    "software to leave this mode.",
    "Device restart",
    "Entering to software upload mode",
    "There aren't destination variables defined in BLA descriptor file.",
    "Unable to get the file list",
    "File decompression error.",
    "File(s) download successfully finished.",
    "Unable to create files in destination directory",
    "There are no files in the device.",
    "There are no files to download!",
    "The following file alredy exists: ",
    "Do you want to overwrite?",
    "The name of the file: ",
    "The date and the size of the file: ",
    "Upload date: ",
    "Uploader computer name: ",
    // This edition's own texts.
    "The device reported a type name that cannot name a description file: ",
    "The settings file cannot be read: ",
    "The file was kept under this name and the program starts with its default settings: ",
    "The file could not be set aside, so the settings will not be saved this time.",
    "Unable to set up the debugger function.",
    "A communication error occured while debugging (char). Debug process terminated.",
    "A communication error occured while debugging (csum). Debug process terminated.",
    "Symbol table not found in file ",
    "Only the first 501 symbols of the map file are listed.",
    " is not a valid integer value.",
    "Unable to read the file ",
    "The archive downloaded from the device is damaged: ",
    "The file is missing from the device's archive: ",
    "Unable to write the file ",
    "The device's file name cannot be used: ",
    "Unable to save the file ",
    "szvg19",
    ". FILE",
    "You will save the selected record to COMTRADE files.\r\nAre you sure, you want to continnue ?",
};
// Adding or removing a message without updating this table fails to compile instead of shifting
// every later row comparison by one.
static_assert(std::size(kExpected) == kMessageCount);

// Code 2 is English and code 5 shows the English texts, so every check over this list also covers
// the fallback column.
constexpr unsigned kAllLanguages[] = {1, 2, 3, 4, 5};
// Only the columns with their own translations. Codes 2 and 5 are left out because comparing
// English with itself would prove nothing.
constexpr unsigned kTranslated[] = {1, 3, 4};

// Relies on Msg values running from zero in catalogue order, the same order as kExpected.
Msg IdAt(std::size_t index) {
  return static_cast<Msg>(index);
}

// Builds a failure label from the index and its English text, so a failing row can be found
// without counting through the table.
std::string Row(std::size_t index) {
  return std::to_string(index) + " (" + kExpected[index] + ")";
}

// For a text made only of blanks, npos comes back and the whole size is returned. So "   " counts
// three leading blanks.
std::size_t LeadingBlanks(std::string_view text) {
  const auto pos = text.find_first_not_of(' ');
  return pos == std::string_view::npos ? text.size() : pos;
}

// Example: "ab  " has size 4 and its last non-blank at 1, giving 4 - 1 - 1 = 2. An all-blank text
// returns its full size, as in LeadingBlanks.
std::size_t TrailingBlanks(std::string_view text) {
  const auto pos = text.find_last_not_of(' ');
  return pos == std::string_view::npos ? text.size() : text.size() - 1 - pos;
}

// The prefix is removed first, so an all-blank text is already empty when its suffix is measured.
// TrailingBlanks then returns 0 and nothing is removed twice.
std::string_view Trimmed(std::string_view text) {
  text.remove_prefix(LeadingBlanks(text));
  text.remove_suffix(TrailingBlanks(text));
  return text;
}

// The search restarts one past each match, not past its end, so overlapping matches count. "aaa"
// holds "aa" twice. The tests only pass non-empty parts.
std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto pos = text.find(part); pos != std::string_view::npos; pos = text.find(part, pos + 1)) {
    ++count;
  }
  return count;
}

// Decodes UTF-8; false on a malformed sequence. Code points go to `visit`.
template <typename Visit>
bool DecodeUtf8(std::string_view text, Visit visit) {
  // Each step reads one whole sequence, and i advances by that sequence's length.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The length comes from the top bits of the lead byte. Example: 0xC5 >> 5 is 6, so the
    // sequence is two bytes long. A lone continuation byte (0x80 to 0xBF) or a byte from 0xF8 up
    // matches none of the patterns and gets length 0.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    // Rejects an invalid lead byte, and also a sequence that would run past the end of the text.
    if (length == 0 || i + length > text.size()) return false;
    // 0x7F >> length keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. Example: 0xC5 & 0x1F is 5.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits. Continuing the example, next byte 0x91 gives (5 <<
      // 6) | 0x11 = 0x151.
      code = (code << 6) | (next & 0x3F);
    }
    visit(code);
    i += length;
  }
  return true;
}

TEST(MessageCatalogue, EnglishTextsMatchTheCatalogueRowByRow) {
  // Code 2 is the English column. Each row is compared with the same index in kExpected.
  const MessageCatalogue english(2);
  for (std::size_t i = 0; i < kMessageCount; ++i) {
    EXPECT_EQ(english.Text(IdAt(i)), kExpected[i]) << "row " << i;
  }
}

// Code 5 and unknown codes, from 0 up to a large value, all show the English texts.
TEST(MessageCatalogue, ItalianAndUnknownCodesShowEnglish) {
  for (unsigned code : {5u, 0u, 6u, 7u, 255u, 100000u}) {
    const MessageCatalogue catalogue(code);
    // Language reports the code exactly as given, not the English code the texts fall back to.
    EXPECT_EQ(catalogue.Language(), code);
    for (std::size_t i = 0; i < kMessageCount; ++i) {
      EXPECT_EQ(catalogue.Text(IdAt(i)), kExpected[i]) << "code " << code << ", row " << i;
    }
  }
}

// The identifiers that other parts of the program use must name their rows.
TEST(MessageCatalogue, NamedIdentifiersPointAtTheirRows) {
  struct Case {
    Msg id;
    std::string_view english;
  };
  const Case cases[] = {
      {Msg::ReceiveBufferOverflow, "The serial line's receive puffer is overflow!"},
      {Msg::PortOpenFailed,
       "Opening of communication port was not successfull. There is not selected port or the "
       "current port does not exist or it is used by another program. Choose another port!"},
      {Msg::ParamSetCommandNoAnswer,
       "The device's parametering was not succesfull!  The reason of error: Nothing recived after "
       "parameter set command."},
      {Msg::UnableToGetParameters, "Unable to get the parameters from device!"},
      {Msg::GettingEventsFailed, "Getting of the events wasn't successful. Please try again."},
      {Msg::PasswordSetError, "An error occured during password set."},
      {Msg::PasswordClearError, "An error occured during password clear."},
      {Msg::CountersClearError, "An error occured during counters clear."},
      {Msg::CheckDeviceFailed, "The communication with the selected device wasn't successful."},
      {Msg::ServerRefusedAllocation, "Tarvek32 refused the allocation of the specified device: "},
      {Msg::ServerNotRunning, "Unable to connect to the Tarvek32. (Tarvek32 is running?)"},
      {Msg::GettingCommParamsFailed, "Getting of the comm. parameters was'nt successful."},
      {Msg::SendingCommParamsFailed, "Sending of the comm. parameters was'nt successful."},
      {Msg::RestartFailed, "Restart wasn't successful."},
      {Msg::UploadModeFailed, "Swith to upload mode wasn't successful."},
      {Msg::UnableToGetFileList, "Unable to get the file list"},
      {Msg::EvaluatedEventsCleared, "Evaluated events cleared"},
      {Msg::DigitalEventsCleared, "Digital events cleared"},
      {Msg::GraphicalEvaluator, "Graphical evaluator"},
      {Msg::UploaderComputerName, "Uploader computer name: "},
  };
  // Only English is checked here, because the English wording is what ties each identifier to its
  // row.
  const MessageCatalogue english(2);
  for (const auto& c : cases) {
    EXPECT_EQ(english.Text(c.id), c.english) << "id " << static_cast<int>(c.id);
  }
}

// Each code reads its own column of the table.
TEST(MessageCatalogue, EachCodeShowsItsOwnLanguage) {
  struct Case {
    unsigned code;
    Msg id;
    std::string_view text;
  };
  // Code 5 gives the English word, which confirms its fallback. Codes 1, 3 and 4 each give a text
  // of their own.
  const Case cases[] = {
      {1, Msg::Password, "Jelszó"},      {2, Msg::Password, "Password"},
      {3, Msg::Password, "Passwort"},    {4, Msg::Password, "Lozinka"},
      {5, Msg::Password, "Password"},    {1, Msg::DevicePrefix, "Készülék: "},
      {3, Msg::DevicePrefix, "Gerät: "}, {4, Msg::DevicePrefix, "Uređaj: "},
      {1, Msg::RowSuffix, " sor."},      {3, Msg::RowSuffix, " Zeile."},
      {4, Msg::RowSuffix, " red."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageCatalogue(c.code).Text(c.id), c.text) << "code " << c.code;
  }
}

// Msg::Count_ sits one past the last row and 60000 lies far beyond it. Both must yield an empty
// text in every language rather than a neighbouring row.
TEST(MessageCatalogue, IdOutsideTheCatalogueHasNoText) {
  for (unsigned code : kAllLanguages) {
    EXPECT_TRUE(MessageCatalogue(code).Text(Msg::Count_).empty());
    EXPECT_TRUE(MessageCatalogue(code).Text(static_cast<Msg>(60000)).empty());
  }
}

TEST(MessageCatalogue, EveryMessageHasTextInEveryLanguage) {
  for (unsigned code : kAllLanguages) {
    const MessageCatalogue catalogue(code);
    for (std::size_t i = 0; i < kMessageCount; ++i) {
      // Trimming first means a text of blanks only fails as well as an empty one.
      EXPECT_FALSE(Trimmed(catalogue.Text(IdAt(i))).empty())
          << "code " << code << ", row " << Row(i);
    }
  }
}

// Translations are real: every sentence-length row differs from the English
// one and from the other translations; short labels may coincide, but at
// most one row in ten.
TEST(MessageCatalogue, TranslationsAreNotCopies) {
  // Code 5 is left out because it repeats English, and pairing it with 2 would count every row as
  // a copy.
  const unsigned columns[] = {1, 2, 3, 4};
  // Starting b at a + 1 compares each unordered pair once, which is six pairs for four codes.
  for (std::size_t a = 0; a < std::size(columns); ++a) {
    for (std::size_t b = a + 1; b < std::size(columns); ++b) {
      const MessageCatalogue first(columns[a]);
      const MessageCatalogue second(columns[b]);
      std::size_t same = 0;
      for (std::size_t i = 0; i < kMessageCount; ++i) {
        const auto text = first.Text(IdAt(i));
        if (text != second.Text(IdAt(i))) continue;
        ++same;
        // A shared row must be under 20 characters after trimming, which allows short labels but
        // no sentences.
        EXPECT_LT(Trimmed(text).size(), 20u)
            << "codes " << columns[a] << " and " << columns[b] << " share row " << Row(i);
      }
      // At most one row in ten may match. With 250 rows, for example, 25 shared rows pass and 26
      // fail.
      EXPECT_LE(same * 10, kMessageCount) << "codes " << columns[a] << " and " << columns[b];
    }
  }
}

// Texts are joined with values, so the blanks at their edges belong to them.
TEST(MessageCatalogue, TranslationsKeepTheBlanksAtTheEdges) {
  const MessageCatalogue english(2);
  // Edge blanks are compared with the English row, since English is the column the other texts
  // replace.
  for (unsigned code : kTranslated) {
    const MessageCatalogue catalogue(code);
    for (std::size_t i = 0; i < kMessageCount; ++i) {
      const auto text = catalogue.Text(IdAt(i));
      const auto original = english.Text(IdAt(i));
      EXPECT_EQ(LeadingBlanks(text), LeadingBlanks(original))
          << "code " << code << ", row " << Row(i);
      EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(original))
          << "code " << code << ", row " << Row(i);
    }
  }
}

// The English row holds real CR LF characters, not the two-character escape text.
TEST(MessageCatalogue, LineBreaksAreCarriageReturnLineFeed) {
  const MessageCatalogue english(2);
  EXPECT_EQ(english.Text(Msg::DeleteSamplesConfirm),
            "You will delete all samples in device.\r\nAre you sure, you want to continnue ?");
  for (unsigned code : kAllLanguages) {
    const MessageCatalogue catalogue(code);
    for (std::size_t i = 0; i < kMessageCount; ++i) {
      const auto text = catalogue.Text(IdAt(i));
      // Line breaks are counted as CR LF pairs, and each translation must have as many as the
      // English row.
      const auto breaks = Count(text, "\r\n");
      EXPECT_EQ(breaks, Count(english.Text(IdAt(i)), "\r\n"))
          << "code " << code << ", row " << Row(i);
      // Equal counts of CR, LF and CR LF mean no lone CR or lone LF appears anywhere.
      EXPECT_EQ(Count(text, "\r"), breaks) << "code " << code << ", row " << Row(i);
      EXPECT_EQ(Count(text, "\n"), breaks) << "code " << code << ", row " << Row(i);
      // A backslash would show an escape sequence written into the text instead of the character
      // it stands for.
      EXPECT_EQ(text.find('\\'), std::string_view::npos) << "code " << code << ", row " << Row(i);
    }
  }
}

TEST(MessageCatalogue, TextsAreUtf8AndSerbianIsLatin) {
  for (unsigned code : kAllLanguages) {
    const MessageCatalogue catalogue(code);
    for (std::size_t i = 0; i < kMessageCount; ++i) {
      bool cyrillic = false;
      // Each language, English included, is decoded as UTF-8.
      const bool valid = DecodeUtf8(catalogue.Text(IdAt(i)), [&](char32_t c) {
        // 0x400 to 0x52F covers the Cyrillic and Cyrillic Supplement blocks, so any letter from
        // them marks the row.
        if (c >= 0x400 && c <= 0x52F) cyrillic = true;
      });
      EXPECT_TRUE(valid) << "code " << code << ", row " << Row(i);
      EXPECT_FALSE(cyrillic) << "code " << code << ", row " << Row(i);
    }
  }
}

}  // namespace
}  // namespace kestron
