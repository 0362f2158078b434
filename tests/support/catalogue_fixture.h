#pragma once
// One relay (station 1, device 2) with the whole catalogue registered, the
// monitor on and the access log in a file of its own.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/catalogue.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace kestron::testing {

struct CatalogueFixture : EngineFixture {
  TempDir dir;

  CatalogueFixture(const char* name, const std::string& relay_name, bool loop) : dir(name) {
    AddRelay(1, 2, relay_name, "T");
    state.link.station_code = 1;
    state.link.device_code = 2;
    state.link.loop_mode = loop;
    bus.loop_echo = loop;
    RegisterCatalogue(handlers);
    state.access_log.Open((dir.Path() / "access.log").string());
  }

  // The texts of the access log lines, without their time stamps.
  std::vector<std::string> AccessLines() {
    state.access_log.Close();
    std::ifstream in(dir.Path() / "access.log", std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(whole, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t text = line.find("   ");
      lines.push_back(text == std::string::npos ? line : line.substr(text + 3));
    }
    return lines;
  }
};

}  // namespace kestron::testing
