// The tools' fault loop: kestran-check and kestran-view on the
// fault-injection run-time, where for N = 1, 2, 3, ... the Nth call (or
// allocation) fails, once or from then on. Each run must end as the tool's
// manual says: main returns with one of its exit codes, nothing is left
// open, a failure is said, and output that could not be written is never
// called a success.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/front_end.h"
#include "support/fault_support.h"
#include "support/os_calls.h"

namespace kestran::testing {
namespace {

enum class Tool { kCheck, kView };
constexpr long kMostCalls = 5000;
// Where the tool's standard output goes: a file, so that the seam names it.
constexpr std::string_view kOutputName = "output";

struct ToolCase {
  const char* name;
  Tool tool;
  std::vector<std::string> arguments;
  const char* board;  // an example board, or "dosnames": Riverside from DOS
};

const ToolCase kToolCases[] = {
    {"check", Tool::kCheck, {}, "riverside"},
    {"check_json", Tool::kCheck, {"--json"}, "harbor"},
    {"check_dosnames", Tool::kCheck, {}, "dosnames"},
    {"check_diff", Tool::kCheck, {"--diff"}, "harbor"},
    {"view", Tool::kView, {}, "riverside"},
    {"view_html", Tool::kView, {"--html"}, "harbor"},
    {"view_ans_sauce", Tool::kView, {"--ans", "--sauce"}, "harbor"},
};

// The board with its list as a night's run wrote it, for the viewer.
void makeBoard(std::string_view board, const TempDir& dir) {
  const bool fromDos = board == "dosnames";
  copyExampleBoard(fromDos ? "riverside" : board, dir);
  if (fromDos) {
    std::filesystem::rename(dir.file("vazuvo.cfg"), dir.file("VAZUVO.CFG"));
    std::filesystem::rename(dir.file("quest105.ans"), dir.file("QUEST105.ANS"));
  }
  writeFile(dir.file("kestran.lst"),
            goldenList(board == "harbor" ? "harbor.lst" : "river.lst"));
}

void PrintTo(const ToolCase& tool, std::ostream* out) { *out << tool.name; }

bool wrote(const FiredFault& fault) { return fault.wrapper == "writeFile"; }

// The bytes with the date of a SAUCE record among them blanked: the date is
// the list's, left out when the list's status cannot be had.
std::string withoutSauceDate(std::string bytes) {
  constexpr std::size_t kDateOffset = 82;  // after id, version, three texts
  constexpr std::size_t kDateSize = 8;
  const std::size_t record = bytes.rfind("\x1aSAUCE00");
  if (record != std::string::npos &&
      record + 1 + kDateOffset + kDateSize <= bytes.size()) {
    bytes.replace(record + 1 + kDateOffset, kDateSize, kDateSize, '-');
  }
  return bytes;
}

// The shipped tool, or its build on the fault-injection run-time.
const std::string& programOf(Tool tool, bool faulty) {
  static const std::string kCheck = KESTRAN_CHECK_BIN;
  static const std::string kCheckFaulty = KESTRAN_CHECK_FAULTY_BIN;
  static const std::string kView = KESTRAN_VIEW_BIN;
  static const std::string kViewFaulty = KESTRAN_VIEW_FAULTY_BIN;
  if (tool == Tool::kCheck) return faulty ? kCheckFaulty : kCheck;
  return faulty ? kViewFaulty : kView;
}

class ToolFaultLoopTest : public ::testing::TestWithParam<ToolCase> {
 protected:
  void SetUp() override {
    makeBoard(GetParam().board, board_);
    clean_ =
        runProgram(programOf(GetParam().tool, false), board_.path(), options());
    clean_.output = readFile(report_.file(kOutputName));
    ASSERT_EQ(clean_.exitCode, 0) << clean_.errors;
    ASSERT_NE(clean_.output, "");
  }

  RunOptions options() const {
    RunOptions options;
    options.arguments = GetParam().arguments;
    options.captureStderr = true;
    options.outputPath = report_.file(kOutputName);
    options.timeoutSeconds = 10;
    std::filesystem::remove(options.outputPath);
    return options;
  }

  // The faulty build's run, with what it wrote to standard output.
  FaultRun run(const std::string& plan) {
    FaultRun faulty =
        runWithFault(programOf(GetParam().tool, true), board_.path(), plan,
                     report_.file("report"), options());
    faulty.result.output = readFile(report_.file(kOutputName));
    return faulty;
  }

  // Runs the loop for one kind of fault; gives a line for the table.
  std::string loop(const Fault& fault) {
    const bool isViewer = GetParam().tool == Tool::kView;
    long call = 1;
    for (; call <= kMostCalls; ++call) {
      const std::string plan = planFor(fault, call);
      SCOPED_TRACE(plan);
      const FaultRun faulty = run(plan);
      const RunResult& result = faulty.result;
      EXPECT_EQ(result.signal, 0) << "crashed or hung";
      EXPECT_TRUE(faulty.ended) << "main did not return";
      EXPECT_EQ(faulty.stillOpen, std::vector<std::string>{})
          << "files left open";
      if (faulty.fired.empty()) {
        EXPECT_EQ(result.exitCode, clean_.exitCode);
        EXPECT_EQ(result.output, clean_.output);
        EXPECT_EQ(result.errors, clean_.errors);
        break;
      }
      const auto fired = [&](auto which) {
        return std::any_of(faulty.fired.begin(), faulty.fired.end(), which);
      };
      const bool outputLost = fired([](const FiredFault& f) {
        return wrote(f) && f.path.ends_with(kOutputName);
      });
      const bool complaintLost = fired([](const FiredFault& f) {
        return wrote(f) && !f.path.ends_with(kOutputName);
      });
      const bool memoryRanOut = fired(
          [](const FiredFault& f) { return f.wrapper == kAllocationName; });
      if (fired(refusesOwnerRights)) {
        EXPECT_EQ(result.exitCode, kExitOwnerRightsRefused);
      } else if (outputLost) {
        EXPECT_EQ(result.exitCode, kExitFailed) << "output lost";
      } else if (memoryRanOut) {
        EXPECT_EQ(result.exitCode, kExitFailed) << "out of memory";
      } else {
        EXPECT_TRUE(result.exitCode == 0 || result.exitCode == kExitFailed)
            << "exit code " << result.exitCode;
      }
      if (result.exitCode != 0 && !complaintLost) {
        EXPECT_FALSE(result.errors.empty() && result.output.empty())
            << "failed without a word";
      }
      // The viewer shows the whole list or says it did not.
      if (isViewer && result.exitCode == 0) {
        EXPECT_EQ(withoutSauceDate(result.output),
                  withoutSauceDate(clean_.output));
      }
      if (!fault.always) {
        EXPECT_EQ(faulty.fired.size(), 1u);
      }
      if (::testing::Test::HasFailure()) return {};  // one report is enough
    }
    EXPECT_GT(call, 1) << "the seam never fired";
    EXPECT_LE(call, kMostCalls) << "the run never ran out of calls";
    return describe(fault) + ": N = 1.." + std::to_string(call - 1);
  }

  TempDir board_;
  TempDir report_;   // the seam's report and the output, outside the board
  RunResult clean_;  // the shipped tool's
};

TEST_P(ToolFaultLoopTest, EveryFaultEndsWithADocumentedExitCodeAndAWord) {
  std::string table;
  for (const Fault& fault : kFaults) {
    if (fault.loops == Loops::kKestran) continue;
    if (std::string_view(fault.kind) == "owner" && geteuid() != 0) {
      continue;  // only root has rights to give up
    }
    SCOPED_TRACE(describe(fault));
    table += "  " + loop(fault) + "\n";
    if (HasFailure()) return;
  }
  // The table of faults tried, on request.
  if (std::getenv("KESTRAN_FAULT_TABLE") != nullptr) {
    std::cout << GetParam().name << ":\n" << table;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolFaultLoopTest,
                         ::testing::ValuesIn(kToolCases),
                         [](const ::testing::TestParamInfo<ToolCase>& tool) {
                           return std::string(tool.param.name);
                         });

}  // namespace
}  // namespace kestran::testing
