// Micro-benchmarks of the two inner loops of a run: the line reader and the
// conversion of a text to a number.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "runtime/number_conversion.h"
#include "runtime/text_file.h"

namespace {

constexpr int kAnswerLines = 20000;

// An answer file of typical lines, written once per benchmark run.
struct AnswerFile {
  std::filesystem::path path;
  std::uintmax_t bytes = 0;

  AnswerFile() {
    path = std::filesystem::temp_directory_path() /
           ("kestran-micro-" + std::to_string(::getpid()) + ".ans");
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < kAnswerLines; ++i) {
      out << "[Ref:0" << (10 + i % 18) << "] Lighthouse Point BBS "
          << "files for OS/2 and DOS, open " << i << " hours\r\n";
    }
    out.close();
    bytes = std::filesystem::file_size(path);
  }
  ~AnswerFile() { std::filesystem::remove(path); }
};

// Reads the whole answer file, with an end test before every read when
// `endTests` is set (the scanner's own loop), or reading until a read fails.
void readLines(benchmark::State& state, bool endTests) {
  AnswerFile file;
  for (auto _ : state) {
    kestran::TextFile text;
    if (kestran::openForReading(text, file.path.string()) !=
        kestran::ErrorCode::kNone) {
      state.SkipWithError("cannot open the answer file");
      break;
    }
    kestran::Text line;
    std::int64_t lines = 0;
    bool ended = false;
    while (!(endTests &&
             (kestran::atEnd(text, ended) != kestran::ErrorCode::kNone ||
              ended)) &&
           kestran::readLine(text, line) == kestran::ErrorCode::kNone) {
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    (void)kestran::closeFile(text);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(file.bytes));
}
BENCHMARK_CAPTURE(readLines, readAllLines, false);
BENCHMARK_CAPTURE(readLines, atEndAndReadLine, true);

constexpr std::array<std::string_view, 8> kNumberTexts = {
    "205", "  20", "4", "&HCD", "3.7", "1E3", "20 entries", "32767"};

void textToNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view text : kNumberTexts) {
      double value = 0;
      (void)kestran::textToNumber(text, value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(kNumberTexts.size()));
}
BENCHMARK(textToNumber);

void wholeNumberOf(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view text : kNumberTexts) {
      std::int16_t value = 0;
      (void)kestran::wholeNumberOf(text, value);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(kNumberTexts.size()));
}
BENCHMARK(wholeNumberOf);

}  // namespace

BENCHMARK_MAIN();
