#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/JSON.h"
#include "client/data/LoggerFile.h"
#include "client/data/LoggerFormat.h"
#include "client/data/LoggerRedactor.h"
#include "engine/platform/Log.h"

namespace vorn {

// The client's own log file, "logs.log" in the data folder, and its upload to
// the game server. Every message the app writes to the engine's log is
// captured (secrets masked, long texts cut), buffered, and appended to the
// file in batches; the file is kept under MAX_LOG_FILESIZE bytes by dropping
// its oldest fifth, and sent whole, compressed, after an error, when the user
// asks, or when the server says so. Uploads still owed are counted in the
// engine preference "SendLogsRequired", across restarts. A failure of the
// logger itself switches it off for the rest of the process and is kept in
// the preference "ERROR_IN_LOG", which the next start reports.
//
// Main thread only: messages logged from other threads (an in-process server
// in tests and tools) are not the app's and are not captured.
class Logger {
  public:
    static constexpr std::size_t MAX_LOG_STRING = LoggerFormat::MAX_LOG_STRING;
    static constexpr std::int64_t MAX_LOG_FILESIZE = 1000000;
    static constexpr std::string_view LOG_SEPARATOR = LoggerFormat::LOG_SEPARATOR;
    // Entries buffered beyond this many are written at the end of the frame.
    static constexpr std::size_t MAX_BUFFERED_LOGS = 15;
    // Seconds of engine time before the next upload may start.
    static constexpr double RESEND_AFTER_SUCCESS = 10;
    static constexpr double RESEND_AFTER_FAILURE = 60;
    // Server refusals in one process that switch the logger off.
    static constexpr int MAX_SERVER_ERRORS = 3;
    static constexpr const char* FILE_NAME = "logs.log";
    static constexpr const char* PREF_SEND_LOGS_REQUIRED = "SendLogsRequired";
    static constexpr const char* PREF_ERROR_IN_LOG = "ERROR_IN_LOG";

    // One buffered entry.
    struct Log {
        std::string str;
        // 'E' errors, 'W' warnings, 'L' everything else.
        char level = 'L';
        // Milliseconds since 1970-01-01 UTC.
        std::int64_t time = 0;
    };

    // The logger's state, read-only (the fields of the same names).
    // Entries not yet written.
    static const std::vector<Log>& logs();
    // Init() succeeded.
    static bool isLogginValid();
    // The engine's messages are routed to HandleLog().
    static bool isIntercepting();
    // Capture is on: off while one message is handled, and for good after a failure.
    static bool logginEnabled();
    // The logger failed and is off for the rest of the process.
    static bool logERROR();
    static const std::string& filePath();
    // Messages captured.
    static std::int32_t logCounterToSave();
    // Engine time (unscaled seconds) before which no upload starts.
    static double timeToReEnableSendLog();
    static bool sendingLogs();
    // Uploads the server refused in this process.
    static std::int32_t numSendLogsServerErrors();

    // Opens the log file, starts capturing, tells the link it started and reports
    // a failure kept from the last run. True when the logger runs.
    static bool Init();
    // Routes every engine log message to HandleLog() (once).
    static void SetLogIntercepter();
    // Captures one message; an error starts an upload, as does any message
    // while uploads are owed.
    static void HandleLog(const std::string& logString, const std::string& stackTrace,
                          engine::LogLevel type);
    // Writes the buffered entries in one append. Not while an upload runs
    // unless `forceSave`. False when the write failed (the logger is then off).
    static bool Save(bool forceSave);
    // Uploads the whole file. `cbSendLogs` (may be empty) is told whether the
    // upload succeeded; it is told false at once when no upload can start
    // (logger off, quitting, waiting after the last upload), and joins the
    // running upload when one is in progress.
    static void Send(std::function<void(bool)> cbSendLogs);
    // Empties the file (entries still buffered are written later).
    static void Clear();
    // Focus changes and pauses.
    static void OnFocusApp(bool on);
    // Writes the buffer, even during an upload, and closes the file.
    static void OnQuitApp();
    // Switches the logger off after a failure of its own.
    static void ERROR_IN_LOG(std::string_view message, std::string_view stackTrace = "");
    static void ERROR_IN_LOG(const std::exception& e);

    // Masks `secret` (an identity token, for example) in every later entry.
    // The session secret of the link is masked without being registered.
    static void AddSecret(std::string_view secret);

    // What the logger asks of the layers above it (the server client, the
    // toolbox). Set once at start-up; a missing function does nothing (an
    // upload without `upload` fails as a lost connection).
    struct AppLink {
        // Posts `body` to the server's log route; `done` gets the answer,
        // `failed` the error object.
        std::function<void(const JSON& body, std::function<void(JSON)> done,
                           std::function<void(JSON)> failed)>
            upload;
        // The session secret (the server token), read for every message.
        std::function<std::string()> secret;
        // True once the app is quitting: no upload starts then.
        std::function<bool()> closing;
        // Told by every Init that opens the log.
        std::function<void()> started;
    };
    static void Link(AppLink link);

    // Back to the state of a new process (tests): not capturing, nothing
    // buffered, the file closed. The file and the preferences stay.
    static void Reset();

  private:
    static void EndOfFrame();
    static void StartUpload();
    static void EndUpload(bool ok, bool serverRefusal);
    static void Resume(bool ok, bool serverRefusal);
    static void DropUploadedText();
    // No upload running, the app not quitting, the wait after the last one over.
    static bool CanStartUpload();
    static double Now();
};

}  // namespace vorn
