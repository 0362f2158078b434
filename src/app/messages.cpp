#include "app/messages.h"

#include <array>

namespace kestron {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Msg::Count_)> kEnglish = {
    "The serial line's receive puffer is overflow!",
    "Opening of communication port was not successfull. There is not selected port or the "
    "current port does not exist or it is used by another program. Choose another port!",
    "The device's parametering was not succesfull!  The reason of error: Nothing recived after "
    "parameter set command.",
    "Unable to get the parameters from device!",
    "Getting of the events wasn't successful. Please try again.",
    "An error occured during password set.",
    "An error occured during password clear.",
    "An error occured during counters clear.",
    "The communication with the selected device wasn't successful.",
    "Tarvek32 refused the allocation of the specified device: ",
    "Unable to connect to the Tarvek32. (Tarvek32 is running?)",
    "Getting of the comm. parameters was'nt successful.",
    "Sending of the comm. parameters was'nt successful.",
    "Restart wasn't successful.",
    "Swith to upload mode wasn't successful.",
    "Unable to get the file list",
    "Evaluated events cleared",
    "Digital events cleared",
};

}  // namespace

std::string_view MessageCatalogue::Text(Msg id) const {
  const auto index = static_cast<size_t>(id);
  return index < kEnglish.size() ? kEnglish[index] : std::string_view{};
}

}  // namespace kestron
