#pragma once
// The real engine on an in-memory line to simulated relays, with a manual
// clock: a whole exchange runs in microseconds and always the same way.

#include <algorithm>
#include <functional>
#include <memory>

#include "app/program_state.h"
#include "link/comm_thread.h"
#include "link/engine_driver.h"
#include "link/handler_table.h"
#include "link/my_ser_com.h"
#include "sim/memory_line.h"
#include "support/scripted_ui.h"

namespace kestron::testing {

struct EngineFixture {
  ManualClock clock;
  sim::SimBus bus;
  sim::SimWire wire{bus, clock};
  sim::MemoryOpener opener{wire};
  NoServerConnector no_server;
  RemoteServerConnector* connector = &no_server;
  ScriptedUi ui{&clock};
  ProgramState state;
  HandlerTable handlers;
  std::unique_ptr<TMySerCom> port;
  std::unique_ptr<TCommThread> engine;

  EngineFixture() { state.log.SetEnabled(true); }

  void AddRelay(uint8_t station, uint8_t device, std::string name, std::string type,
                uint32_t baud = 9600, uint8_t level = 1, std::vector<uint8_t> parameters = {}) {
    bus.AddRelay(
        {station, device, std::move(name), std::move(type), level, baud, std::move(parameters), 1});
  }

  TCommThread& Start() {
    if (!port) port = std::make_unique<TMySerCom>(ui, state.messages, opener, *connector);
    engine = std::make_unique<TCommThread>(state, *port, ui, handlers);
    return *engine;
  }

  void Tick() {
    clock.Advance(int64_t{engine->IntervalMs()} * 1000);
    engine->Tick();
  }

  bool RunUntil(const std::function<bool()>& done, int64_t max_ms = 60000) {
    return DriveEngine(
        *engine, clock, [this](int64_t until) { clock.Advance(until - clock.NowMicros()); }, done,
        max_ms);
  }

  // Places a job the way a window does and runs until the engine is idle again.
  bool RunJob(uint8_t job_number, int64_t max_ms = 60000) {
    if (!RunUntil([this] { return state.engine.comm_state == 0; }, max_ms)) return false;
    state.engine.pending_job = job_number;
    return RunUntil(
        [this] { return state.engine.comm_state == 0 && state.engine.pending_job == 0; }, max_ms);
  }

  bool LogHas(const std::string& line) const {
    const auto& lines = state.log.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

}  // namespace kestron::testing
