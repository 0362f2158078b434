// The feeder relay's equations travel with its parameters: read from the
// relay, edited as the editor edits them, downloaded and read back.

#include <gtest/gtest.h>

#include "link/comm_thread.h"
#include "logic/equation_edits.h"
#include "logic/equation_table.h"
#include "logic/equation_text.h"
#include "sim/live_relay_fixture.h"

namespace kestron {
namespace {

const std::vector<std::string> kFactoryEquations = {
    "K5_Out = (I>_Trip) + (I>>_Trip) + (I>>>_Trip) + (Io>_Trip) + (Io>>_Trip) + (CBF_Trip)",
    "K6_Out = (I>_Start) * !(Inrush) + (Io>_Start) * !(Inrush)",
    "LED5 = (Th_Alarm) * !(Th_Trip)",
    "LED6 = (AR_Running) + &(AR_Lockout)",
    "LED7 = (TCS_Fault) + !(SelfCheck_OK)",
    "LED8 = 1",
    "AR_Block = (BI3) * (CB_Closed) + &(CBF_Trip)",
    "DR_Trigger = 0",
};

TPara_valtozok& Destination(ProgramState& state, const char* name) {
  const int index = state.device.FindParameter(name);
  EXPECT_GE(index, 0) << name;
  return state.device.parameters[static_cast<size_t>(std::max(index, 0))];
}

TEST(FeederEquations, DownloadedEquationsComeBackIdentical) {
  testing::LiveRelaySetup f("KFP11");
  ASSERT_TRUE(f.RunJob(job::kGetParameters));
  ASSERT_EQ(f.state.param_state, ParamState::FromDevice);
  EXPECT_EQ(EquationTexts(f.state.device), kFactoryEquations);
  const MessageCatalogue english(2);
  EXPECT_EQ(ResourcesLine(f.state.device, english), "Used resources : 29.6875% (19/64)");

  // Edits: DR_Trigger gets a term of a latched, inverted operand; K6_Out
  // loses its second term's inverter; LED8 is no longer always on.
  const EquationOperands operands = OperandsOf(f.state.device);
  TPara_valtozok& trigger = Destination(f.state, "DR_Trigger");
  Equation equation = DecodeEquation(EquationBytesOf(trigger), operands.Count()).equation;
  ASSERT_TRUE(AddTerm(equation, RemainingResources(f.state.device)));
  *ElementAt(equation, 1) = EquationElement{5, true, true};
  StoreEquationCode(trigger, EncodeEquation(equation));
  TPara_valtozok& start = Destination(f.state, "K6_Out");
  equation = DecodeEquation(EquationBytesOf(start), operands.Count()).equation;
  ElementAt(equation, 4)->inverted = false;
  StoreEquationCode(start, EncodeEquation(equation));
  StoreEquationCode(Destination(f.state, "LED8"), EncodeEquation(Equation{}));
  const std::vector<std::string> edited = EquationTexts(f.state.device);
  EXPECT_EQ(edited[7], "DR_Trigger = !&(Io>_Start)");
  std::vector<std::vector<uint8_t>> sent;
  for (const size_t index : DestinationsOf(f.state.device)) {
    sent.push_back(EquationBytesOf(f.state.device.parameters[index]));
  }

  f.ui.messages.clear();
  ASSERT_TRUE(f.RunJob(job::kSetParameters));
  EXPECT_EQ(f.ui.Texts(), std::vector<std::string>{"The device's parametering was successfull."});
  // The download reads the block back: what came back is what was sent.
  ASSERT_EQ(f.state.param_state, ParamState::FromDevice);
  std::vector<std::vector<uint8_t>> received;
  for (const size_t index : DestinationsOf(f.state.device)) {
    received.push_back(EquationBytesOf(f.state.device.parameters[index]));
  }
  EXPECT_EQ(received, sent);
  EXPECT_EQ(EquationTexts(f.state.device), edited);
}

}  // namespace
}  // namespace kestron
