#include "client/data/Logger.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "client/data/Compress.h"
#include "client/data/JSON.h"
#include "client/data/PPrefs.h"
#include "engine/app/Engine.h"
#include "engine/loop/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Guard.h"
#include "engine/platform/Prefs.h"

namespace vorn {

namespace {

// The logger's state (see the accessors of the same names).
struct LoggerState {
    std::vector<Logger::Log> logs;
    bool isLogginValid = false;
    bool isIntercepting = false;
    bool logginEnabled = false;
    bool logERROR = false;
    std::string filePath;
    std::int32_t logCounterToSave = 0;
    double timeToReEnableSendLog = 0;
    bool sendingLogs = false;
    std::int32_t numSendLogsServerErrors = 0;
};
LoggerState state;

LoggerFile logWriter;
LoggerRedactor redactor;
// Read by the listener on whatever thread logged, before anything else.
std::atomic<std::thread::id> mainThread;
engine::Engine::HookId endOfFrameHook = 0;
engine::Log::ListenerId listenerId = 0;
Logger::AppLink appLink;

// Milliseconds since 1970 UTC on the engine's wall clock, as the toolbox
// clock counts them.
std::int64_t JsTime() {
    return engine::Engine::GetClock().GetUtcMilliseconds();
}
// Told the result of the running upload.
std::vector<std::function<void(bool)>> uploadWaiters;
// What the running upload sent: once it is stored, only newer text is kept.
std::string sentText;
// Uploads still in flight after a Reset() belong to an earlier process.
std::uint64_t generation = 0;

char LevelLetter(engine::LogLevel type) {
    switch (type) {
        case engine::LogLevel::Error:
            return 'E';
        case engine::LogLevel::Warning:
            return 'W';
        case engine::LogLevel::Info:
            return 'L';
    }
    return 'L';
}

int SendLogsRequired() {
    return engine::Prefs::GetInt(Logger::PREF_SEND_LOGS_REQUIRED, 0);
}

// The owed count after one upload is settled: never below 0, never above 1.
void SettleOneSendLogsRequired() {
    engine::Prefs::SetInt(Logger::PREF_SEND_LOGS_REQUIRED,
                          std::clamp(SendLogsRequired() - 1, 0, 1));
}

// A caller's callback must not take the logger down with it.
void Tell(const std::function<void(bool)>& cb, bool ok) {
    if (cb) engine::Guarded("Logger.Send callback failed", [&] { cb(ok); });
}

void TellWaiters(bool ok) {
    auto waiters = std::move(uploadWaiters);
    uploadWaiters.clear();
    for (const auto& cb : waiters) Tell(cb, ok);
}

void RemoveEndOfFrameHook() {
    if (endOfFrameHook != 0) engine::Engine::RemoveHook(endOfFrameHook);
    endOfFrameHook = 0;
}

}  // namespace

// ----- Start ------------------------------------------------------------------

bool Logger::Init() {
    if (state.logERROR) return false;
    if (state.isLogginValid) return true;
    mainThread.store(std::this_thread::get_id());
    state.filePath = engine::DataFolder::GetFilePath(FILE_NAME);
    try {
        logWriter.Open(state.filePath);
    } catch (const std::exception& e) {
        ERROR_IN_LOG(e);
        return false;
    }
    state.logs.clear();
    state.isLogginValid = true;
    state.timeToReEnableSendLog = Now();
    endOfFrameHook = engine::Engine::AddHook(engine::FramePhase::EndOfFrame, EndOfFrame);
    if (appLink.started) appLink.started();
    SetLogIntercepter();

    const std::string saved = engine::Prefs::GetString(PREF_ERROR_IN_LOG, "");
    if (!saved.empty()) {
        engine::Prefs::SetString(PREF_ERROR_IN_LOG, "");
        // An error: it reaches the new log and starts an upload.
        engine::Log::Error("Found Saved -> ERROR_IN_LOG! :" + saved);
    }
    return !state.logERROR;
}

void Logger::SetLogIntercepter() {
    if (state.isIntercepting || state.logERROR) return;
    state.isIntercepting = true;
    state.logginEnabled = true;
    listenerId = engine::Log::AddListener(
        [](engine::LogLevel level, const std::string& message, const std::string& stackTrace) {
            if (std::this_thread::get_id() != mainThread.load()) return;
            HandleLog(message, stackTrace, level);
        });
}

// ----- Capture ------------------------------------------------------------------

void Logger::HandleLog(const std::string& logString, const std::string& stackTrace,
                       engine::LogLevel type) {
    if (state.logERROR || !state.logginEnabled) return;
    // Messages logged while this one is handled (the upload's own warnings)
    // stay out of the buffer.
    state.logginEnabled = false;
    try {
        if (appLink.secret) redactor.AddSecret(appLink.secret());
        const char level = LevelLetter(type);
        std::string str = LoggerFormat::Cut(redactor.Redact(logString));
        if (level == 'E') {
            str += " STACKTRACE: ";
            str += LoggerFormat::Cut(redactor.Redact(stackTrace));
        }
        state.logs.push_back({std::move(str), level, JsTime()});
        ++state.logCounterToSave;

        // More than a handful waiting: written now, so that a crash later in
        // the frame loses at most that many.
        if (!state.sendingLogs) {
            if (state.logs.size() > MAX_BUFFERED_LOGS) Save(false);
            const int owed = SendLogsRequired();
            if (owed > 0 && !CanStartUpload()) {
                // What settling one and owing it again would leave, without
                // touching the preferences for every message while waiting.
                const int left = std::clamp(owed - 1, 0, 1) + 1;
                if (left != owed) engine::Prefs::SetInt(PREF_SEND_LOGS_REQUIRED, left);
            } else if (owed > 0) {
                SettleOneSendLogsRequired();
                Send(nullptr);
            } else if (level == 'E') {
                Send(nullptr);
            }
        }
        if (!state.logERROR) state.logginEnabled = true;
    } catch (const std::exception& e) {
        ERROR_IN_LOG(e);
    }
}

void Logger::EndOfFrame() {
    if (state.logERROR || !state.isLogginValid || state.sendingLogs) return;
    if (state.logs.size() > MAX_BUFFERED_LOGS) Save(false);
}

// ----- Writing ---------------------------------------------------------------------

bool Logger::Save(bool forceSave) {
    if (state.logERROR || !state.isLogginValid) return false;
    if ((state.sendingLogs && !forceSave) || state.logs.empty()) return true;
    const bool wasEnabled = state.logginEnabled;
    state.logginEnabled = false;
    try {
        const std::int64_t size = logWriter.Size();
        if (size > MAX_LOG_FILESIZE) {
            const std::string warning = "log filesize LIMIT! " + std::to_string(size) + " > " +
                                        std::to_string(MAX_LOG_FILESIZE);
            engine::Log::Warning(warning);
            // Capture is off here, so the file gets the warning directly.
            state.logs.push_back({warning, 'W', JsTime()});
            logWriter.Replace(LoggerFormat::KeepNewest(logWriter.ReadAll()));
        }
        std::string batch;
        for (const Log& log : state.logs)
            batch += LoggerFormat::Entry(log.time, log.level, log.str);
        logWriter.Append(batch);
        state.logs.clear();
    } catch (const std::exception& e) {
        ERROR_IN_LOG(e);
        return false;
    }
    state.logginEnabled = wasEnabled;
    return true;
}

void Logger::Clear() {
    if (state.logERROR) return;
    try {
        if (!state.isLogginValid) {
            const std::string path = engine::DataFolder::GetFilePath(FILE_NAME);
            if (engine::FileSystem::Exists(path)) {
                if (auto result = engine::FileSystem::WriteFileAtomic(path, ""); !result) {
                    engine::Log::Warning("Logger.Clear: " + result.error);
                }
            }
            return;
        }
        logWriter.Replace("");
    } catch (const std::exception& e) {
        ERROR_IN_LOG(e);
    }
}

void Logger::OnFocusApp(bool /*on*/) {
    if (state.logERROR || !state.isLogginValid) return;
    Save(false);
}

void Logger::OnQuitApp() {
    if (state.logERROR || !state.isLogginValid) return;
    // Even during an upload: the process may end before the upload does, and
    // only the text the upload sent is removed when it succeeds.
    if (Save(true)) logWriter.Close();
}

// ----- Upload ------------------------------------------------------------------------

void Logger::Send(std::function<void(bool)> cbSendLogs) {
    if (state.logERROR || !state.isLogginValid) {
        Tell(cbSendLogs, false);
        return;
    }
    try {
        // Owed from now on, across restarts too, until an upload succeeds.
        engine::Prefs::SetInt(PREF_SEND_LOGS_REQUIRED, SendLogsRequired() + 1);
        if (state.sendingLogs) {
            if (cbSendLogs) uploadWaiters.push_back(std::move(cbSendLogs));
            return;
        }
        if (!CanStartUpload()) {
            // Retried by the capture of a later message.
            Tell(cbSendLogs, false);
            return;
        }
        state.sendingLogs = true;
        if (cbSendLogs) uploadWaiters.push_back(std::move(cbSendLogs));
        StartUpload();
    } catch (const std::exception& e) {
        TellWaiters(false);
        ERROR_IN_LOG(e);
    }
}

void Logger::StartUpload() {
    engine::Log::Warning("Send LOGS! :" + std::to_string(SendLogsRequired()));
    if (!Save(true)) {
        TellWaiters(false);
        return;
    }
    sentText = logWriter.ReadAll();
    const JSON body = JSON::Rec({{"logs", CompressString(sentText)},
                                 {"deviceId", PPrefs::Get("deviceID", "").Str()},
                                 {"version", engine::Device::GetAppVersion()}});
    const std::uint64_t sending = generation;
    auto done = [sending](JSON resp) {
        if (sending != generation || state.logERROR) return;
        try {
            engine::Log::Info("SendLogs resp : " + resp.ToString());
            DropUploadedText();
            EndUpload(true, false);
        } catch (const std::exception& e) {
            TellWaiters(false);
            ERROR_IN_LOG(e);
        }
    };
    auto failed = [sending](JSON error) {
        if (sending != generation || state.logERROR) return;
        try {
            const bool serverRefusal = error.IsMap() && error["type"].Str() != "CONNECTION";
            const std::string text = "SendLogs ERROR : " + error.ToString();
            if (serverRefusal) {
                engine::Log::Error(text);
            } else {
                engine::Log::Warning(text);
            }
            EndUpload(false, serverRefusal);
        } catch (const std::exception& e) {
            TellWaiters(false);
            ERROR_IN_LOG(e);
        }
    };
    if (appLink.upload) {
        appLink.upload(body, std::move(done), std::move(failed));
    } else {
        failed(JSON::Rec({{"error", "no server"}, {"type", "CONNECTION"}}));
    }
}

void Logger::DropUploadedText() {
    const std::string now = logWriter.ReadAll();
    // Normally the file holds just what was sent. Entries written since (at
    // quit) stay; a file emptied or cut meanwhile is left as it is.
    if (now.starts_with(sentText)) logWriter.Replace(std::string_view(now).substr(sentText.size()));
    sentText.clear();
}

void Logger::EndUpload(bool ok, bool serverRefusal) {
    TellWaiters(ok);
    Resume(ok, serverRefusal);
}

void Logger::Resume(bool ok, bool serverRefusal) {
    if (state.logERROR) return;
    if (ok) {
        state.timeToReEnableSendLog = Now() + RESEND_AFTER_SUCCESS;
        SettleOneSendLogsRequired();
    } else {
        state.timeToReEnableSendLog = Now() + RESEND_AFTER_FAILURE;
        if (serverRefusal && ++state.numSendLogsServerErrors >= MAX_SERVER_ERRORS) {
            ERROR_IN_LOG("TOO MANY SendLogsServerErrors!");
            return;
        }
    }
    sentText.clear();
    state.sendingLogs = false;
}

// ----- Failure ------------------------------------------------------------------------

void Logger::ERROR_IN_LOG(std::string_view message, std::string_view stackTrace) {
    if (state.logERROR) return;
    state.logginEnabled = false;
    state.logERROR = true;
    if (state.isIntercepting) {
        engine::Log::RemoveListener(listenerId);
        state.isIntercepting = false;
    }
    const std::string text = "ERROR_IN_LOG : " + redactor.Redact(message) +
                             " STACKTRACE: " + redactor.Redact(stackTrace);
    engine::Log::Error(text);
    logWriter.Close();
    RemoveEndOfFrameHook();
    engine::Prefs::SetString(PREF_ERROR_IN_LOG, text);
    // The app may be about to crash: keep the reason now, not at the frame's end.
    engine::Prefs::Save();
}

void Logger::ERROR_IN_LOG(const std::exception& e) {
    ERROR_IN_LOG(e.what());
}

// ----- Secrets and start state ---------------------------------------------------------

void Logger::AddSecret(std::string_view secret) {
    redactor.AddSecret(secret);
}

// ----- State ---------------------------------------------------------------------------

const std::vector<Logger::Log>& Logger::logs() {
    return state.logs;
}
bool Logger::isLogginValid() {
    return state.isLogginValid;
}
bool Logger::isIntercepting() {
    return state.isIntercepting;
}
bool Logger::logginEnabled() {
    return state.logginEnabled;
}
bool Logger::logERROR() {
    return state.logERROR;
}
const std::string& Logger::filePath() {
    return state.filePath;
}
std::int32_t Logger::logCounterToSave() {
    return state.logCounterToSave;
}
double Logger::timeToReEnableSendLog() {
    return state.timeToReEnableSendLog;
}
bool Logger::sendingLogs() {
    return state.sendingLogs;
}
std::int32_t Logger::numSendLogsServerErrors() {
    return state.numSendLogsServerErrors;
}

void Logger::Link(AppLink link) {
    appLink = std::move(link);
}

void Logger::Reset() {
    if (state.isIntercepting) engine::Log::RemoveListener(listenerId);
    RemoveEndOfFrameHook();
    logWriter.Close();
    redactor.Clear();
    uploadWaiters.clear();
    sentText.clear();
    ++generation;
    mainThread.store(std::thread::id());
    state.logs.clear();
    state.isLogginValid = false;
    state.isIntercepting = false;
    state.logginEnabled = false;
    state.logERROR = false;
    state.filePath.clear();
    state.logCounterToSave = 0;
    state.timeToReEnableSendLog = 0;
    state.sendingLogs = false;
    state.numSendLogsServerErrors = 0;
}

bool Logger::CanStartUpload() {
    return !state.sendingLogs && !(appLink.closing && appLink.closing()) &&
           Now() >= state.timeToReEnableSendLog;
}

double Logger::Now() {
    return engine::Engine::GetClock().GetUnscaledTime();
}

}  // namespace vorn
