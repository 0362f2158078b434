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

// Waits (processing messages, ticking the engine) until the engine is idle
// with nothing pending. False when the engine stopped or lost its port first.
bool WaitForEngineIdle(TCommThread& engine);

// Waits (processing messages) until the engine is idle, then asks for the
// port with function 83. True when the engine handed it over (job 45).
bool TakeOverPort(TCommThread& engine);
// Gives the port back to the engine.
void ReleasePort(TCommThread& engine);

// One block: page, address and length; repeated once after a frame or
// checksum error. nullopt after the second failure (its message shown).
std::optional<std::vector<uint8_t>> ReadDeviceBlock(TCommThread& engine, uint16_t page,
                                                    uint16_t address, uint16_t length);

// The four lines of the software information block (page 11, 0xFF80, 128 bytes).
std::string SoftwareInformationText(const std::vector<uint8_t>& block,
                                    const class MessageCatalogue& messages);

}  // namespace kestron
