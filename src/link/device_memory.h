#pragma once
// Reading blocks of the device's memory once the engine has handed the port
// over (function 83 answered, job 45): the software information and the
// documentation reader use it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestron {

class TCommThread;

// How long TakeOverPort waits for the engine to finish its job, and again
// for the answer to function 83, before it gives up.
inline constexpr int kTakeOverLimitMs = 10000;

// Waits (processing messages) until the engine has ended its current job,
// then asks for the port with function 83; a pending job waits meanwhile.
// True when the engine handed the port over (job 45). A wait that passes
// its limit shows a message and gives up; so does a lost port (its own
// message); a request while another one waits is refused at once.

// Waits (processing messages, ticking the engine) until the engine is idle
// with nothing pending. False when the engine stopped, lost its port, or
// did not become idle within kTakeOverLimitMs.
bool WaitForEngineIdle(TCommThread& engine);

bool TakeOverPort(TCommThread& engine);
// Gives the port back to the engine; a pending job runs next.
void ReleasePort(TCommThread& engine);

// One block: page, address and length; repeated once after a frame or
// checksum error. nullopt after the second failure (its message shown).
std::optional<std::vector<uint8_t>> ReadDeviceBlock(TCommThread& engine, uint16_t page,
                                                    uint16_t address, uint16_t length);

// The four lines of the software information block (page 11, 0xFF80, 128 bytes).
std::string SoftwareInformationText(const std::vector<uint8_t>& block,
                                    const class MessageCatalogue& messages);

}  // namespace kestron
