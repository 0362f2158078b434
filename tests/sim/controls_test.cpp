#include <gtest/gtest.h>

#include <string>

#include "live_relay_fixture.h"

namespace kestron {
namespace {

using testing::LiveRelaySetup;

inline constexpr uint8_t kCommand = 11;

// The feeder relay knows the ten controls of its description; a code the
// program has but the relay does not is refused as unknown.
TEST(SimControls, KnownControlsSucceedAndAnUnknownCodeIsRefused) {
  LiveRelaySetup f("KFP11");
  auto& commands = f.state.device.commands;
  ASSERT_EQ(commands.Count(), 10u);
  commands.Add({"Not in the relay", 9, 9, 0x0109});
  for (size_t i = 0; i < commands.Count(); ++i) {
    SCOPED_TRACE(commands[i].caption);
    const bool known = i < 10;
    f.ui.messages.clear();
    f.state.log.Clear();
    f.state.session.selected_control = static_cast<int>(i);
    ASSERT_TRUE(f.RunJob(kCommand));
    EXPECT_TRUE(f.LogHas(known ? "< Command executed successfully." : "< Unknown command."));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].kind, known ? MsgKind::Information : MsgKind::Error);
  }
  EXPECT_EQ(f.Relay().controls.size(), 11u);
}

}  // namespace
}  // namespace kestron
