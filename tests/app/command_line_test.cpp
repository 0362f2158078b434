/*
 * Tests the command-line parser and the cyclic query scheduler. Accepted arguments must produce no
 * message, refused ones exactly one message naming the argument, and parsed values must reach
 * their CommandLine fields. The cyclic tests step NextCyclicJob through ticked selections and
 * drive ScheduleStep through an engine state in which a user request waits for the running job to
 * end.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/cyclic_queries.h"

namespace kestron {
namespace {

const std::string kWrong = "Wrong command-line parameter: ";

struct ArgCase {
  const char* arg;
  bool accepted;
};

TEST(CommandLine, EachArgumentIsAcceptedOrNamedInItsOwnMessage) {
  // Refused cases include /B:38400 and /B:960 as rates, /P:10 past the port range, /B=9600 with
  // the wrong separator and B:9600x without a switch sign.
  const ArgCase cases[] = {
      {"/B:9600", true},  {"/b:9600", true},  {"-B:0", true},    {"/B:38400", false},
      {"/B:960", false},  {"/P:0", true},     {"/P:9", true},    {"/P:A", true},
      {"/P:10", false},   {"/O:KFP11", true}, {"/X:1", false},   {"/B:", false},
      {"/B=9600", false}, {"B:9600x", false}, {"/D:256", false}, {"/B:-1", false},
  };
  const MessageCatalogue messages;
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine({c.arg}, messages);
    if (c.accepted) {
      EXPECT_TRUE(line.messages.empty()) << c.arg;
    } else {
      ASSERT_EQ(line.messages.size(), 1u) << c.arg;
      EXPECT_EQ(line.messages[0], kWrong + c.arg);
    }
  }
}

TEST(CommandLine, ValuesReachTheirFields) {
  const MessageCatalogue messages;
  // Lower-case switches work and /P:a gives port 9; the unknown /Q:1 yields the only message, so
  // one wrong argument does not stop the others.
  const CommandLine line =
      ParseCommandLine({"/s:3", "-D:17", "/b:0", "/P:a", "/o:KMP41", "/Q:1"}, messages);
  EXPECT_EQ(line.station_code, 3);
  EXPECT_EQ(line.device_code, 17);
  EXPECT_EQ(line.baud, 0u);
  EXPECT_EQ(line.port, 9);
  EXPECT_EQ(line.off_line_type, "KMP41");
  EXPECT_EQ(line.messages, std::vector<std::string>{kWrong + "/Q:1"});
}

TEST(CommandLine, DeviceAndStationCodesComeTogether) {
  const MessageCatalogue messages;
  // /D without /S yields only the pairing message.
  const CommandLine line = ParseCommandLine({"/D:5"}, messages);
  EXPECT_EQ(line.messages,
            std::vector<std::string>{"The parameter /d and /s must specify together!"});
}

TEST(CyclicQueries, RotationSkipsPositionsWhoseItemIsNotTicked) {
  struct Case {
    CyclicSelection items;
    std::vector<int> jobs;  // the next seven jobs from position 0
  };
  // With all three ticked, the sixth job is 37, so the cases pin the exact rotation rather than
  // one job per item.
  const Case cases[] = {
      {{true, false, false}, {3, 3, 3, 3, 3, 3, 3}},
      {{false, true, false}, {1, 1, 1, 1, 1, 1, 1}},
      {{true, true, false}, {1, 3, 1, 3, 1, 3, 1}},
      {{true, true, true}, {1, 3, 1, 3, 1, 37, 3}},
      {{false, false, true}, {37, 37, 37, 37, 37, 37, 37}},
  };
  for (const auto& c : cases) {
    uint8_t index = 0;
    std::vector<int> jobs;
    for (int i = 0; i < 7; ++i) jobs.push_back(NextCyclicJob(index, c.items));
    EXPECT_EQ(jobs, c.jobs);
  }
  uint8_t index = 4;
  // An empty selection gives job 0 and leaves the index unchanged.
  EXPECT_EQ(NextCyclicJob(index, {}), 0);
  EXPECT_EQ(index, 4);
}

TEST(CyclicQueries, ScheduleStepHandsTheRequestOverBeforeTheNextCyclicJob) {
  EngineVars engine;
  engine.port_open = true;
  uint8_t index = 0;
  const CyclicSelection time_only{true, false, false};
  ScheduleStep(engine, index, time_only);
  EXPECT_EQ(engine.pending_job, 3);
  // The engine takes the cyclic job and runs it; the user asks for something.
  engine.comm_state = 3;
  engine.pending_job = 0;
  engine.job_request = 2;
  ScheduleStep(engine, index, time_only);
  // While job 3 runs, the waiting request stays in job_request and no cyclic job is queued.
  EXPECT_EQ(engine.pending_job, 0);  // nothing queued while the request waits
  engine.comm_state = 0;
  ScheduleStep(engine, index, time_only);
  // Once comm_state is 0, the request becomes the pending job and job_request is cleared.
  EXPECT_EQ(engine.pending_job, 2);
  EXPECT_EQ(engine.job_request, 0);
  // A closed port gets no cyclic queries.
  engine.pending_job = 0;
  engine.port_open = false;
  ScheduleStep(engine, index, time_only);
  EXPECT_EQ(engine.pending_job, 0);
}

}  // namespace
}  // namespace kestron
