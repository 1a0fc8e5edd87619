// Placeholder until the real implementation lands.
#include "text/text_file.h"
namespace kestran {
// No handle is released here; the members' own destructors do whatever cleanup there is.
TextFile::~TextFile() = default;
bool isOpen(const TextFile& file) { return file.mode != FileMode::kClosed; }
// Answers kFileNotFound for every name and leaves the file's mode alone, so isOpen gives the same
// answer after the call as before it.
ErrorCode openForReading(TextFile&, std::string_view) { return ErrorCode::kFileNotFound; }
ErrorCode openForAppending(TextFile&, std::string_view, AppendStart) { return ErrorCode::kPathFileAccessError; }
ErrorCode atEnd(TextFile&, bool&) { return ErrorCode::kBadFileNameOrNumber; }
ErrorCode readLine(TextFile&, Text&) { return ErrorCode::kBadFileNameOrNumber; }
ErrorCode writeLine(TextFile&, std::string_view) { return ErrorCode::kBadFileNameOrNumber; }
ErrorCode closeFile(TextFile&) { return ErrorCode::kNone; }
ErrorCode closeAllFiles(std::initializer_list<TextFile*>) { return ErrorCode::kNone; }
ErrorCode deleteFiles(std::string_view) { return ErrorCode::kFileNotFound; }
}  // namespace kestran
