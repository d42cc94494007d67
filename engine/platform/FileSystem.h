#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The outcome of a file operation: ok, or the reason it failed.
struct FileResult {
    bool ok = true;
    std::string error;

    explicit operator bool() const { return ok; }
    static FileResult Ok() { return {}; }
    static FileResult Fail(std::string why) { return {false, std::move(why)}; }
};

// Files of the app. Every file the client writes goes through
// WriteFileAtomic(), so that a crash or a power cut at any moment leaves the
// old contents or the new ones, never a mix.
class FileSystem {
  public:
    // Writes a temporary file next to `path`, flushes it to disk, renames it
    // over `path` and flushes the folder. The folder must exist. The file is
    // readable and writable by its owner only (mode 0600, whatever the
    // umask). On failure the old file is untouched and the temporary file is
    // removed.
    static FileResult WriteFileAtomic(const std::string& path, std::string_view bytes);
    // The whole file, or nothing (with the reason in `error` when given).
    static std::optional<std::string> ReadFile(const std::string& path,
                                               std::string* error = nullptr);
    static bool Exists(const std::string& path);
    // A missing file counts as deleted.
    static FileResult Delete(const std::string& path);
    static FileResult CreateDirectories(const std::string& path);
    // Names of the regular files directly in `folder`, sorted, without the
    // temporary files of unfinished writes. Empty when the folder is missing.
    static std::vector<std::string> ListFiles(const std::string& folder);

    // Whether a file name is one of WriteFileAtomic()'s temporary files.
    static bool IsTemporaryName(std::string_view name);
    // Removes temporary files left in `folder` by writes that never finished
    // (a crash). Returns how many went.
    static int RemoveTemporaryFiles(const std::string& folder);

    // Test hook: make the next atomic writes fail at one step, as a full disk
    // or a crash would, to check what is left behind.
    // Create refuses the temporary file as a read-only folder does (EACCES),
    // which folder permissions cannot do to the superuser.
    enum class Fault { None, Create, Write, Sync, Rename };
    static void SetFault(Fault fault);
    // Back to the start state: no fault.
    static void Reset();
};

}  // namespace engine
