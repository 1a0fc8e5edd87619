/*
 * Runs the scanner over the answer files of several nodes and checks which files it reads, which
 * messages it shows and where its node cursor ends. At the end of a file the scan steps to the
 * next one, named by the first eleven characters of the current name and the new node number. The
 * entry and the counters live on across that step, so a board or a label cycle can span files. The
 * last tests call the node step and questionnaireNumberOf on their own.
 */
#include "answers/node_sequence.h"

#include <gtest/gtest.h>

#include "answers/answers_fixture.h"

namespace kestran::testing {
namespace {

using Lines = std::vector<std::string>;

std::string message(int node) {
  return std::string(kNodeMessage) + " " + std::to_string(node);
}

// One board per file, named after its file, so the list shows which files
// were read and in which order.
class NodeTest : public AnswersTest {
 protected:
  void writeBoard(const std::string& fileName) {
    write(fileName, {"[Ref:009] " + fileName, "[Ref:017] x"});
  }
  static std::string listed(const std::string& fileName) {
    return entryLine({.name = fileName});
  }
};

TEST_F(NodeTest, NodeCountsDecideTheFilesReadAndTheMessages) {
  struct Case {
    std::int16_t nodeCount;
    Lines present;
    Lines read;
    Lines messages;
    std::string nameAtEnd;
  };
  const Lines all = {"answers.txt", "answers.txt2", "answers.txt3"};
  // A count of 3 steps to nodes 2 and 3, and the step past node 3 sets it to 0. Counts below 1
  // still step to node 2 and show its message, which a count of 1 does not, and keep their value.
  const Case cases[] = {
      {1, all, {"answers.txt"}, {}, "answers.txt"},
      {3, all, all, {message(2), message(3)}, "answers.txt3"},
      {2, all, {"answers.txt", "answers.txt2"}, {message(2)}, "answers.txt2"},
      // Node 2's file is opened but never read.
      {0, all, {"answers.txt"}, {message(2)}, "answers.txt2"},
      {-5, all, {"answers.txt"}, {message(2)}, "answers.txt2"},
      // A missing or empty node file is skipped; its message is shown.
      {3,
       {"answers.txt", "answers.txt3"},
       {"answers.txt", "answers.txt3"},
       {message(2), message(3)},
       "answers.txt3"},
      {3,
       {"answers.txt2"},
       {"answers.txt2"},
       {message(2), message(3)},
       "answers.txt3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "nodeCount " << c.nodeCount << ", "
                                      << c.present.size() << " files");
    // Has to come first: it removes the files of the row before and resets the settings that are
    // changed below.
    startOver();
    for (const std::string& name : c.present) writeBoard(name);
    settings_.nodeCount = c.nodeCount;
    Lines expected;
    for (const std::string& name : c.read) expected.push_back(listed(name));
    EXPECT_EQ(scan(), expected);
    EXPECT_EQ(screenLines(), c.messages);
    EXPECT_EQ(scan_.nodes.answerFileName, c.nameAtEnd);
    // Only the step past the last node sets the count to 0.
    EXPECT_EQ(scan_.nodes.nodeCount, c.nodeCount <= 1 ? c.nodeCount : 0);
    // The settings stay as they were read.
    EXPECT_EQ(settings_.answerFileName, "answers.txt");
    EXPECT_EQ(settings_.nodeCount, c.nodeCount);
  }
}

TEST_F(NodeTest, ShortConfiguredNameKeepsEarlierNodeNumbers) {
  // Node 2 brings the ten characters up to eleven, and its digit is then part of what is kept:
  // answer.txt2 and 3 give answer.txt23, which is cut back to answer.txt2 before the 4 is added.
  const Lines names = {"answer.txt", "answer.txt2", "answer.txt23",
                       "answer.txt24", "answer.txt25"};
  for (const std::string& name : names) writeBoard(name);
  settings_.answerFileName = "answer.txt";
  settings_.nodeCount = 5;
  Lines expected;
  for (const std::string& name : names) expected.push_back(listed(name));
  EXPECT_EQ(scan(), expected);
  EXPECT_EQ(scan_.nodes.answerFileName, "answer.txt25");
}

TEST_F(NodeTest, LongConfiguredNameKeepsItsFirstElevenCharacters) {
  Lines names = {"bbsanswr.txt"};
  // The configured name has twelve characters, so its last one gives way to the number.
  for (int node = 2; node <= 12; ++node) {
    names.push_back("bbsanswr.tx" + std::to_string(node));
  }
  for (const std::string& name : names) writeBoard(name);
  settings_.answerFileName = names.front();
  settings_.nodeCount = 12;
  Lines expected;
  Lines messages;
  for (const std::string& name : names) expected.push_back(listed(name));
  for (int node = 2; node <= 12; ++node) messages.push_back(message(node));
  EXPECT_EQ(scan(), expected);
  // Index 0 is node 1, so index 9 is node 10, the first with two digits.
  EXPECT_EQ(names[9], "bbsanswr.tx10");
  EXPECT_EQ(screenLines(), messages);
}

TEST_F(NodeTest, BoardRunsOnIntoTheNextNodeFile) {
  // This file has no closing line, so its fields wait in the entry. The next file adds the flag
  // and replaces Host-A before tag 017 lists the board.
  write("answers.txt", {"[Ref:009] Alpha", "[Ref:010] 555-0100",
                        "[Ref:011] Host-A", "[Ref:012] 9600"});
  write("answers.txt2", {"[Ref:013] Y", "[Ref:011] Host-B", "[Ref:017] x"});
  settings_.nodeCount = 2;
  EXPECT_EQ(scan(), Lines{entryLine({.name = "Alpha",
                                     .phone = "555-0100",
                                     .software = "Host-B",
                                     .baud = "9600",
                                     .flag1 = "Y"})});
}

// Counters run on across the node files: the information-label cycle too.
TEST_F(NodeTest, InfoCycleRunsOnAcrossNodeFiles) {
  settings_.infoLineCount = 2;
  // Each label covers two texts here. If the count began again with the second file, its first
  // text would get a label instead of blanks.
  write("answers.txt", {"[Ref:009] Alpha", "[Ref:024] first"});
  write("answers.txt2", {"[Ref:025] second", "[Ref:024] third"});
  settings_.nodeCount = 2;
  EXPECT_EQ(scan(), (Lines{" Info -first", "       second", " Info -third"}));
}

// ---- A failed read examines nothing

TEST_F(NodeTest, EntryLineIsNotWrittenAgainAfterAnUnreadableNodeFile) {
  const std::string missing = "<missing>";
  // If a failed read left the old line to be examined, the closing line of the first file would
  // list Alpha again. A file that holds just the end mark \x1a counts as empty too.
  for (const std::string& node2 :
       {missing, std::string(), std::string("\x1a")}) {
    SCOPED_TRACE(node2 == missing ? "missing node file" : "empty node file");
    startOver();
    write("answers.txt", {"[Ref:009] Alpha", "[Ref:010] 555", "[Ref:017] x"});
    if (node2 != missing) writeFile(dir_.file("answers.txt2"), node2);
    write("answers.txt3", {"[Ref:009] Gamma", "[Ref:017] x"});
    settings_.nodeCount = 3;
    EXPECT_EQ(scan(), (Lines{entryLine({.name = "Alpha", .phone = "555"}),
                             entryLine({.name = "Gamma"})}));
  }
}

TEST_F(NodeTest, LargestNodeCountEndsAfterItsLastNode) {
  // The largest std::int16_t: no number of that type lies above it, so the walk has to end on
  // reaching the count. Nodes 2 to 32767 have no file but still show their messages, 32766 in all.
  settings_.nodeCount = 32767;
  write("answers.txt", {"[Ref:009] Alpha", "[Ref:017] x"});
  EXPECT_EQ(scan(), Lines{entryLine({.name = "Alpha"})});
  EXPECT_EQ(scan_.nodes.nodeCount, 0);
  EXPECT_EQ(scan_.nodes.currentNode, 32767);
  EXPECT_EQ(scan_.nodes.answerFileName, "answers.txt32767");
  const Lines shown = screenLines();
  ASSERT_EQ(shown.size(), 32766u);
  EXPECT_EQ(shown.front(), message(2));
  EXPECT_EQ(shown.back(), message(32767));
}

TEST_F(NodeTest, NodeStepWithOneNodeChangesNothing) {
  NodeCursor nodes = firstNode(settings_);
  EXPECT_FALSE(nextNode(nodes, scan_.file, screen_->console()));
  EXPECT_EQ(nodes.currentNode, 1);
  EXPECT_EQ(nodes.nodeCount, 1);
  EXPECT_EQ(nodes.answerFileName, "answers.txt");
}

// ---- The questionnaire number

TEST(QuestionnaireNumberTest, ComesFromCharactersSevenAndEight) {
  // One leading 0 is dropped and no more: 05 gives 5 and 00 gives 0, while the lone 0 of ANSWER0
  // leaves nothing. A leading blank is kept.
  const std::pair<std::string, std::string> cases[] = {
      {"ANSWER05.TXT", "5"},  {"ANSWER12.TXT", "12"},
      {"ANSWERX7.TXT", "X7"}, {"ANSWER00.TXT", "0"},
      {"ANSWER0", ""},        {"ANSWERA", "A"},
      {"ANSWER", ""},         {"", ""},
      {"answer5", "5"},       {"ANSWER 5", " 5"},
  };
  for (const auto& [name, number] : cases) {
    EXPECT_EQ(questionnaireNumberOf(name), number) << name;
  }
}

}  // namespace
}  // namespace kestran::testing
