#pragma once
// Talking to the device past the engine, once it is idle and has let go of
// the line: a request frame sent with its break, and the wait for an answer
// in 50 ms rounds that keeps the program responsive. The device debugger
// uses it; the bytes are counted and captured as the engine's are.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestron {

class TCommThread;

// Sends the 4-byte request frame of a function to the addressed device: on
// a serial line purge, BREAK, pause, purge, frame; through the remote server
// only the function code.
void SendRawRequest(TCommThread& engine, uint8_t function);

// Writes bytes directly (after emptying the receive side) and counts them.
void WriteRaw(TCommThread& engine, std::span<const uint8_t> bytes);

// Collects an answer: stops as soon as `expected` bytes (0: no count) have
// arrived, or when the line stayed silent for BaudTicks + ExtraDelay rounds
// of 50 ms. The bytes are logged as "<" dump lines.
std::vector<uint8_t> WaitRawAnswer(TCommThread& engine, size_t expected);

// What the port holds right now, without waiting (logged the same way).
std::vector<uint8_t> TakeReceived(TCommThread& engine);

}  // namespace kestron
