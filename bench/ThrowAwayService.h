#pragma once

// A throw-away PostgreSQL cluster or redis-server for a benchmark, started
// and stopped by the same scripts the tests use (scripts/pg-test-cluster.sh,
// scripts/redis-test-server.sh), in a state folder of its own.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class ThrowAwayService {
  public:
    // `script` is "pg-test-cluster.sh" or "redis-test-server.sh".
    explicit ThrowAwayService(std::string script) : script_(std::move(script)) {
        std::random_device entropy;
        state_ = std::filesystem::temp_directory_path() /
                 ("vorn-bench-" + std::to_string(::getpid()) + "-" + std::to_string(entropy()));
        Run("start");
        std::ifstream in(state_ / "url");
        std::getline(in, url_);
        if (url_.empty()) {
            std::ifstream why(state_ / "skipped");
            std::getline(why, skipped_);
            if (skipped_.empty()) skipped_ = script_ + " did not start";
        }
    }
    ~ThrowAwayService() {
        Run("stop");
        std::error_code ec;
        std::filesystem::remove_all(state_, ec);
    }
    ThrowAwayService(const ThrowAwayService&) = delete;
    ThrowAwayService& operator=(const ThrowAwayService&) = delete;

    const std::string& Url() const { return url_; }          // empty when not started
    const std::string& Skipped() const { return skipped_; }  // why not

  private:
    void Run(const char* action) {
        const std::string command = "bash '" VORN_SOURCE_DIR "/scripts/" + script_ + "' " + action +
                                    " '" + state_.string() + "' >/dev/null";
        if (std::system(command.c_str()) != 0 && std::string(action) == "start") {
            skipped_ = script_ + " failed";
        }
    }

    std::string script_;
    std::filesystem::path state_;
    std::string url_;
    std::string skipped_;
};
