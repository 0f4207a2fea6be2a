#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// File helpers that keep data safe: writes go to a temporary file beside the target,
// are flushed to disk and renamed over it, so a crash leaves the old file or the new one.
namespace files {

// Returns an empty string on success, else what went wrong.
std::string WriteAtomic(const std::string& path, std::string_view bytes);
// Caps on what one file of each kind may hold; beyond them a file is refused unread.
constexpr size_t kMaxContentFileBytes = size_t(32) << 20;  // catalog, templates, scenes, panels, texts
constexpr size_t kMaxSettingsFileBytes = size_t(8) << 20;

// Reads a whole file, if it is a regular file (after links) of at most max_bytes. A pipe, a
// device or a file that keeps growing past the cap is refused at once with a clear error, so
// no outside file can hang the reader or fill memory.
std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr,
                                   size_t max_bytes = kMaxContentFileBytes);
bool Exists(const std::string& path);
bool Remove(const std::string& path);
bool MakeDirs(const std::string& path);
// Moves a file aside to a name that is not taken yet (path + suffix, then numbered).
// Returns the new path, or empty on failure.
std::string MoveAside(const std::string& path, const std::string& suffix);
std::vector<std::string> List(const std::string& dir, const std::string& extension);

}  // namespace files
}  // namespace engine
