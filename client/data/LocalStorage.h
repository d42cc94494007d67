#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "client/data/JSON.h"

namespace vorn {

// One JSON document of the app's data folder, kept in memory for the life of
// the process and written back (scrambled, atomically) at the end of the
// frame in which it changed. Documents are registered by name: two Get calls
// with one name give the same storage.
class LocalStorage {
  public:
    std::string filename;
    std::string filePath;
    bool loaded = false;
    bool needSaving = false;
    JSON data;

    // Bits of the file scramble (a deployment setting, 1 to 7).
    static int scrambleBits();
    static void SetScrambleBits(int bits);

    // The registered storage named fn, or a new one: registered when it
    // loaded, nullptr (nothing registered, no file made) when there is no
    // file and createIfNotExists is false.
    static LocalStorage* Get(const std::string& fn, bool createIfNotExists);

    LocalStorage(std::string fn, bool createIfNotExists);

    // Reads the file (writing an empty document first when there is none).
    void Load();
    // The document's change callback: marks it for saving.
    void UpdateJSON();
    // Writes the document; with first, replaces it by {} before. The
    // generateJson argument is kept for callers and has no effect.
    void Save(bool generateJson = false, bool first = false);
    // Save(), a failure logged ("<what>: could not save <file>: <reason>")
    // instead of thrown; the document then stays marked, so the end of the
    // frame tries again. False when it failed.
    bool TrySave(const char* what);
    void CheckNeedsSaving();
    // Saves every registered storage that changed; failures are logged and
    // the storages stay marked for the next call.
    static void CheckAllNeedsSaving();
    // The document becomes {} in memory and on disk.
    LocalStorage* Clear();
    // Deletes every ".sav" file of the data folder; documents in memory stay.
    static void ClearAllStorage();

    // Writes text scrambled over path (atomically); throws on failure.
    static void WriteCrypto(const std::string& path, std::string_view text);
    // Reads and unscrambles path; throws when the file is missing or unreadable.
    static std::string ReadCrypto(const std::string& path);

    // The data folder storages live in.
    static std::string Folder();

    // Forgets every registered storage (for tests: a fresh process).
    static void ResetRegistry();

  private:
    void AttachCallback();

    static std::map<std::string, std::unique_ptr<LocalStorage>, std::less<>>& openStorages();
};

}  // namespace vorn
