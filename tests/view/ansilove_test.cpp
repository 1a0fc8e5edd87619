// The ANSI display file as an art renderer written by others draws it:
// ansilove's PNG, read back pixel by pixel.
#include <gtest/gtest.h>

#if KESTRAN_HAVE_PNG
#include <png.h>
#endif

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/display_code.h"
#include "view_test_support.h"

namespace kestran::testing {
namespace {

const std::string kGolden = kSourceDir + "/tests/list/golden/";

// ansilove's 80x25 font: 8 by 16 pixels a character.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr unsigned char kDoubleRule = 0xCD;  // ═
constexpr unsigned char kSingleRule = 0xC4;  // ─

using Rgb = std::array<std::uint8_t, 3>;

// The PC's 16 colours, in its own order.
const Rgb kPcColour[16] = {
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Pixels are stored row by row, three bytes each, with no padding between rows.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb at(int x, int y) const {
    // In an image 640 wide, pixel (2, 1) starts at byte (640 + 2) * 3 = 1926. There is no bounds
    // check, so a caller first makes sure the image covers the cell.
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

#if KESTRAN_HAVE_PNG
bool readPng(const std::string& path, Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  // The format has to be set before the buffer is sized, since PNG_IMAGE_SIZE depends on it.
  // libpng then converts whatever the file holds to three bytes a pixel.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, which is the layout Image::at relies on.
  bool done =
      png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return done;
}
#endif

// One character of the list as the board shows it.
struct Cell {
  int row = 0;
  int column = 0;
  unsigned char byte = 0;
  std::uint8_t attribute = 0x07;
};

// Walks the list's pieces and notes for each text byte where it stands and which attribute
// applies. Each line must end with CR LF, since the search for the next line starts from there.
std::vector<Cell> cellsOf(const std::string& list) {
  std::vector<Cell> cells;
  // Declared outside the loop over the lines, so a colour stays in force on the following lines
  // until another code changes it. 0x07 is light grey on black.
  std::uint8_t attribute = 0x07;
  int row = 0;
  for (std::size_t start = 0; start < list.size(); ++row) {
    std::size_t end = list.find("\r\n", start);
    std::string_view line(list.data() + start, end - start);
    std::size_t position = 0;
    int column = 0;
    ListPiece piece;
    while (nextPiece(line, position, piece)) {
      // A colour code changes the attribute but takes no column, so the text behind it moves up to
      // where the code began.
      if (piece.kind == PieceKind::kColour) attribute = piece.attribute;
      if (piece.kind != PieceKind::kText) continue;
      for (char byte : piece.text) {
        cells.push_back(
            {row, column++, static_cast<unsigned char>(byte), attribute});
      }
    }
    start = end + 2;
  }
  return cells;
}

// Each pixel row of the cell: 'f' all foreground, 'b' all background, 'm'
// mixed; 'x' when any pixel has another colour.
std::string pixelRows(const Image& image, const Cell& cell) {
  const Rgb foreground = kPcColour[foregroundOf(cell.attribute)];
  const Rgb background = kPcColour[backgroundOf(cell.attribute)];
  std::string rows;
  for (int y = 0; y < kCellHeight; ++y) {
    int lit = 0, dark = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      Rgb pixel =
          image.at(cell.column * kCellWidth + x, cell.row * kCellHeight + y);
      // Foreground is tested first, so in a cell whose two colours are equal every pixel counts as
      // lit.
      if (pixel == foreground)
        ++lit;
      else if (pixel == background)
        ++dark;
    }
    // With 3 pixels lit and 5 dark the row is 'm'. With 7 counted in all, one pixel has a foreign
    // colour and the row is 'x', whatever the others are.
    rows += lit + dark != kCellWidth ? 'x'
            : lit == kCellWidth      ? 'f'
            : dark == kCellWidth     ? 'b'
                                     : 'm';
  }
  return rows;
}

// kestran-view --ans [--sauce] of `list`, drawn by ansilove.
void render(const std::string& list, bool sauce, const TempDir& dir,
            Image& image) {
  writeFile(dir.file("list.lst"), list);
  std::vector<std::string> arguments = {"--ans"};
  if (sauce) arguments.push_back("--sauce");
  arguments.push_back("list.lst");
  ViewRun run = runView(arguments, dir.path(), dir.file("list.ans"));
  // The ASSERT macros return from the function they stand in, which must therefore be void. That
  // is why the image comes back through a reference and why callers test HasFatalFailure
  // afterwards.
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // -S goes along with --sauce, so the renderer is told to use the record just when one was asked
  // for.
  std::string command = "ansilove -q " + std::string(sauce ? "-S " : "") +
                        "-o " + dir.file("list.png") + " " +
                        dir.file("list.ans") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
#if KESTRAN_HAVE_PNG
  ASSERT_TRUE(readPng(dir.file("list.png"), image));
#endif
}

// Leaves the reason in `why` for the skip message when it returns false. In a build without libpng
// it returns before looking for the command.
bool canRender(std::string& why) {
#if !KESTRAN_HAVE_PNG
  why = "built without libpng (Debian package libpng-dev)";
  return false;
#endif
  if (!haveCommand("ansilove")) {
    why = "ansilove missing (Debian package ansilove)";
    return false;
  }
  return true;
}

// Draws each golden list and then compares the picture cell by cell with the colours computed from
// the list itself, so the converted file and the renderer have to agree with the list's own codes.
TEST(AnsiloveTest, EveryCharacterOfTheGoldenListsHasTheColoursOfItsCode) {
  std::string why;
  if (!canRender(why)) GTEST_SKIP() << why;
  for (const char* name : {"river.lst", "harbor.lst"}) {
    const std::string list = readFile(kGolden + std::string(name));
    TempDir dir;
    Image image;
    render(list, true, dir, image);
    // A fatal failure inside render ends just that helper; without this the test would go on with
    // an empty image.
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<Cell> cells = cellsOf(list);
    ASSERT_EQ(image.width, 80 * kCellWidth) << name;
    // The last text cell must lie inside the picture, so that the pixel lookups below stay in
    // range. More rows may follow it.
    ASSERT_GE(image.height, (cells.back().row + 1) * kCellHeight) << name;
    int doubleRules = 0, singleRules = 0;
    for (const Cell& cell : cells) {
      const std::string rows = pixelRows(image, cell);
      const std::string where = std::string(name) + " row " +
                                std::to_string(cell.row) + " column " +
                                std::to_string(cell.column);
      ASSERT_EQ(rows.find('x'), std::string::npos) << where << ": " << rows;
      // A space may be pure background, but any other character must light at least one pixel.
      if (cell.byte != ' ') {
        EXPECT_NE(rows.find_first_of("fm"), std::string::npos) << where;
      }
      // The rules are the PC's box-drawing glyphs: lines across the whole
      // cell, two for ═ and one for ─, nothing else lit.
      if (cell.byte == kDoubleRule) {
        ++doubleRules;
        // No mixed row means that each lit line spans all 8 pixels and joins the next cell's.
        EXPECT_EQ(rows.find('m'), std::string::npos) << where << ": " << rows;
        std::size_t first = rows.find('f');
        // If nothing is lit, `first` is npos and first + 1 wraps to 0, so this search also gives
        // npos and the next check fails.
        std::size_t second = rows.find('f', first + 1);
        EXPECT_NE(second, std::string::npos) << where << ": " << rows;
        // At least one background row must separate the two lines: "bfbfb" passes here, "bffbb"
        // does not.
        EXPECT_GT(second, first + 1) << where << ": " << rows;
        EXPECT_EQ(rows.find('f', second + 1), std::string::npos) << where;
      }
      if (cell.byte == kSingleRule) {
        ++singleRules;
        EXPECT_EQ(rows.find('m'), std::string::npos) << where << ": " << rows;
        std::size_t first = rows.find('f');
        EXPECT_NE(first, std::string::npos) << where;
        EXPECT_EQ(rows.find('f', first + 1), std::string::npos) << where;
      }
    }
    // Five rules in each list; four of river's are double.
    EXPECT_EQ(doubleRules + singleRules, 77 * 5) << name;
    // A rule is 77 characters wide, so of the 385 counted in this list 308 are double and the
    // remaining 77 single.
    if (std::string(name) == "river.lst") {
      EXPECT_EQ(doubleRules, 77 * 4);
    }
  }
}

TEST(AnsiloveTest, TheSauceRecordAsksForBrightBackgrounds) {
  std::string why;
  if (!canRender(why)) GTEST_SKIP() << why;
  // The codes take no cells, so column 1 holds the 'r' of Bright in row 0 and the 'i' of Dim in
  // row 1.
  const std::string list = crlf({"@9F@Bright", "@1E@Dim"});
  for (bool sauce : {true, false}) {
    TempDir dir;
    Image image;
    render(list, sauce, dir, image);
    if (::testing::Test::HasFatalFailure()) return;
    // Row 0 is white on light blue with iCE colours, on blue without.
    std::uint8_t bright = sauce ? 0x9F : 0x1F;
    // 0x9F and 0x1F differ in the top bit alone, which selects either a bright background or
    // blinking. If the renderer read it the other way, the background pixels would match neither
    // colour and show as 'x'.
    EXPECT_EQ(pixelRows(image, {0, 1, 'r', bright}).find('x'),
              std::string::npos)
        << "sauce " << sauce;
    // 0x1E has the top bit clear, so this row must look the same with and without the record.
    EXPECT_EQ(pixelRows(image, {1, 1, 'i', 0x1E}).find('x'), std::string::npos);
    // The record is read, not drawn: the image is the list's two rows.
    EXPECT_EQ(image.height, 2 * kCellHeight);
  }
}

}  // namespace
}  // namespace kestran::testing
