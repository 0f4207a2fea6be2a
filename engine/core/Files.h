#pragma once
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
std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr);
bool Exists(const std::string& path);
bool Remove(const std::string& path);
bool MakeDirs(const std::string& path);
// Moves a file aside to a name that is not taken yet (path + suffix, then numbered).
// Returns the new path, or empty on failure.
std::string MoveAside(const std::string& path, const std::string& suffix);
std::vector<std::string> List(const std::string& dir, const std::string& extension);

}  // namespace files
}  // namespace engine
