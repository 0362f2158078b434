#pragma once
// The command catalogue: what the program does with each function code's
// answer and with the acknowledgements of the data frames it sends.

#include "link/handler_table.h"

namespace kestron {

// Puts every handler of the catalogue into the table.
void RegisterCatalogue(HandlerTable& table);

// The parts, one file each.
void RegisterParameterHandlers(HandlerTable& table);
void RegisterTimeHandlers(HandlerTable& table);
void RegisterMaintenanceHandlers(HandlerTable& table);
void RegisterParameterSetHandlers(HandlerTable& table);
void RegisterEventHandlers(HandlerTable& table);
void RegisterControlHandlers(HandlerTable& table);
void RegisterMemoryHandlers(HandlerTable& table);
void RegisterEventBlockHandlers(HandlerTable& table);
void RegisterOnlineHandlers(HandlerTable& table);

// Ticks that cover a download stream's way to the device and the start of
// its echo at the engine's tick of 50 ms.
uint16_t DownloadTickLimit(size_t stream_bytes, uint32_t baud, uint16_t baud_ticks,
                           uint32_t extra_delay);

}  // namespace kestron
