#include "sim/feeder_equations.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "logic/equation_code.h"
#include "logic/equation_table.h"

namespace kestron::sim {
namespace {

// One equation: terms of operands, written as the text form writes them
// ("!" inverted, "&" latched). No terms: a constant.
struct FactoryEquation {
  const char* destination;
  std::vector<std::vector<std::string_view>> terms;
  bool always_one = false;
};

const std::vector<FactoryEquation>& FeederEquations() {
  static const std::vector<FactoryEquation> equations = {
      // General trip: any overcurrent or earth-fault stage, or breaker failure.
      {"K5_Out",
       {{"I>_Trip"}, {"I>>_Trip"}, {"I>>>_Trip"}, {"Io>_Trip"}, {"Io>>_Trip"}, {"CBF_Trip"}}},
      // General start, held off while the inrush blocking is on.
      {"K6_Out", {{"I>_Start", "!Inrush"}, {"Io>_Start", "!Inrush"}}},
      {"LED5", {{"Th_Alarm", "!Th_Trip"}}},
      {"LED6", {{"AR_Running"}, {"&AR_Lockout"}}},
      {"LED7", {{"TCS_Fault"}, {"!SelfCheck_OK"}}},
      {"LED8", {}, true},  // in service
      // Auto-reclose blocked from binary input 3 or after a latched breaker failure.
      {"AR_Block", {{"BI3", "CB_Closed"}, {"&CBF_Trip"}}},
      {"DR_Trigger", {}},  // not programmed
  };
  return equations;
}

}  // namespace

void SetFactoryEquations(DeviceTypeModel& model) {
  const EquationOperands operands = OperandsOf(model);
  const auto operand_number = [&](std::string_view name) -> int {
    for (size_t i = 0; i < operands.names.size(); ++i) {
      if (operands.names[i] == name) return static_cast<int>(i);
    }
    return -1;
  };
  for (const FactoryEquation& factory : FeederEquations()) {
    const int index = model.FindParameter(factory.destination);
    if (index < 0 || model.parameters[static_cast<size_t>(index)].type != type_code::kT) continue;
    Equation equation;
    equation.always_one = factory.always_one;
    bool usable = true;
    for (const auto& term : factory.terms) {
      EquationTerm& out = equation.terms.emplace_back();
      for (std::string_view token : term) {
        EquationElement element;
        element.inverted = token.starts_with('!');
        if (element.inverted) token.remove_prefix(1);
        element.latched = token.starts_with('&');
        if (element.latched) token.remove_prefix(1);
        const int number = operand_number(token);
        usable = usable && number >= 0;
        element.operand = static_cast<uint8_t>(std::max(number, 0));
        out.push_back(element);
      }
    }
    if (usable)
      StoreEquationCode(model.parameters[static_cast<size_t>(index)], EncodeEquation(equation));
  }
}

}  // namespace kestron::sim
