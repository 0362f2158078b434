// Loading one device type after another in the same model: each load must
// give exactly the tables that type gives alone, whatever was loaded before.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/messages.h"
#include "app/settings_file.h"
#include "device/description_loader.h"
#include "support/temp_dir.h"

namespace kestron {
namespace {

// Every table's entries by name, every flag and number of the model.
std::string Fingerprint(const DeviceTypeModel& m) {
  // Writes every table's count and entry names, plus the flags and numbers, into one string, so
  // two models can be compared with a single equality.
  std::ostringstream out;
  auto names = [&out](const char* table, const auto& entries) {
    out << table << ' ' << entries.Count() << ':';
    for (const auto& e : entries) out << ' ' << e.name;
    out << '\n';
  };
  out << "texts " << m.static_texts.Count() << " fields " << m.parameter_fields.Count() << '/'
      << m.online_fields.Count() << '/' << m.event_fields.Count() << '\n';
  names("parameters", m.parameters);
  names("online", m.online_variables);
  names("online evaluators", m.online_evaluators);
  names("event variables", m.event_variables);
  names("event evaluators", m.event_evaluators);
  out << "bit texts " << m.bit_texts.Count() << ':';
  for (const auto& b : m.bit_texts) out << ' ' << int(b.kind) << '/' << b.number << '=' << b.text;
  out << "\ncontrols " << m.commands.Count() << ':';
  for (const auto& c : m.commands) out << ' ' << c.caption;
  out << "\nchannels:";
  for (const auto& c : m.channels) out << ' ' << c.name << '/' << c.off_code << '/' << c.on_code;
  out << "\nloaded " << m.loaded << " equations " << m.equations << " max "
      << m.max_equation_elements << " numbers " << m.section4_number << ' ' << m.section7_number;
  return out.str();
}

// A fresh model per call gives the reference tables of that type alone.
std::string LoadAlone(const std::string& base, const MessageCatalogue& messages) {
  DeviceTypeModel model;
  EXPECT_EQ(LoadDescription(model, base, true, messages).outcome, LoadOutcome::Loaded) << base;
  return Fingerprint(model);
}

// Loading in the order feeder, motor, feeder, motor switches both ways twice. The ASSERT_NE makes
// sure the two types differ, so a table left over from the previous load would change the
// fingerprint.
TEST(DeviceTypeSwitch, EachLoadGivesTheTablesOfItsTypeAlone) {
  const MessageCatalogue messages{2};
  const std::string feeder = DefaultDeviceLibrary() + "/KFP11";
  const std::string motor = DefaultDeviceLibrary() + "/KMP41";
  const std::string feeder_alone = LoadAlone(feeder, messages);
  const std::string motor_alone = LoadAlone(motor, messages);
  ASSERT_NE(feeder_alone, motor_alone);

  DeviceTypeModel model;
  for (const auto* base : {&feeder, &motor, &feeder, &motor}) {
    ASSERT_EQ(LoadDescription(model, *base, true, messages).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(Fingerprint(model), *base == feeder ? feeder_alone : motor_alone) << *base;
  }
}

// The first load leaves a nonzero equation maximum in the model. The second description lacks one,
// and the load must still fail as Fatal rather than reuse the old number.
TEST(DeviceTypeSwitch, AMissingEquationMaximumIsFoundAfterATypeThatHadOne) {
  const MessageCatalogue messages{2};
  DeviceTypeModel model;
  ASSERT_EQ(LoadDescription(model, DefaultDeviceLibrary() + "/KFP11", true, messages).outcome,
            LoadOutcome::Loaded);
  ASSERT_GT(model.max_equation_elements, 0);

  testing::TempDir dir("type_switch");
  ASSERT_TRUE(dir.Made());
  const std::string base = (dir.Path() / "EQ").string();
  // Written in binary mode so the CR LF line ends reach the loader unchanged.
  std::ofstream(base + ".GRA", std::ios::binary) << "%\r\n%\r\n%\r\n";
  std::ofstream(base + ".BLA", std::ios::binary) << "Eq\r\nT\r\n*\r\nOp\r\nO\r\n%\r\n";
  const auto result = LoadDescription(model, base, false, messages);
  EXPECT_EQ(result.outcome, LoadOutcome::Fatal);
  EXPECT_NE(result.message.find("The maximum number of equations is missing."), std::string::npos)
      << result.message;
}

}  // namespace
}  // namespace kestron
