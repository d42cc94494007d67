#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace server {

// Runs slow work (password hashes) on a few threads of its own, so that the
// I/O thread keeps serving while a hash is computed, and hands each result
// back on the I/O thread, where the store lives. Bounded: when `maxPending`
// jobs wait already, new work is refused, so that a flood of sign-ins cannot
// queue minutes of hashing in front of everyone else's; and one key (a
// client address) may have at most `maxPendingPerKey` of them, so that one
// client cannot take the whole queue. Run is called on the I/O thread.
class HashPool {
  public:
    enum class Admission { Accepted, QueueFull, KeyFull };

    HashPool(boost::asio::any_io_executor io, std::size_t threads, std::size_t maxPending,
             std::size_t maxPendingPerKey);
    ~HashPool();  // joins
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // What a job produced: its value, or what it threw, thrown again by Get.
    template <typename T>
    class Result {
      public:
        explicit Result(T value) : value_(std::move(value)) {}
        explicit Result(std::exception_ptr error) : error_(std::move(error)) {}
        T Get() {
            if (error_) std::rethrow_exception(error_);
            return std::move(*value_);
        }

      private:
        std::optional<T> value_;
        std::exception_ptr error_;
    };

    // Whether Run would take a job of `key` now.
    Admission Admits(const std::string& key) const {
        const auto it = perKey_.find(key);
        if (it != perKey_.end() && it->second >= maxPendingPerKey_) return Admission::KeyFull;
        return Full() ? Admission::QueueFull : Admission::Accepted;
    }

    // Runs `work` on a worker and then `done(Result)` through the I/O
    // executor. Runs nothing unless Accepted.
    template <typename Work, typename Done>
    Admission Run(const std::string& key, Work work, Done done) {
        using Value = std::invoke_result_t<Work&>;
        if (const Admission admission = Admits(key); admission != Admission::Accepted) {
            return admission;
        }
        pending_.fetch_add(1);
        ++perKey_[key];
        // A job counts until its answer is delivered, so the bound covers the
        // results waiting for the I/O thread too, and what the I/O thread
        // sees does not change under it while it admits jobs.
        auto finish = [this, key, done = std::move(done)](Result<Value> result) mutable {
            pending_.fetch_sub(1);
            if (auto it = perKey_.find(key); it != perKey_.end() && --it->second == 0) {
                perKey_.erase(it);
            }
            done(std::move(result));
        };
        boost::asio::post(pool_, [this, work = std::move(work),
                                  done = std::move(finish)]() mutable {
            std::optional<Result<Value>> result;
            try {
                result.emplace(work());
            } catch (...) {
                result.emplace(std::current_exception());
            }
            boost::asio::post(io_, [done = std::move(done), result = std::move(*result)]() mutable {
                done(std::move(result));
            });
        });
        return Admission::Accepted;
    }

    // Waits for the running jobs; queued ones are dropped. Their results
    // are posted to the I/O executor, which may no longer run them.
    void Stop();
    // Jobs admitted whose answers have not been delivered yet.
    std::size_t Pending() const { return pending_.load(); }
    bool Full() const { return Pending() >= maxPending_; }

  private:
    boost::asio::any_io_executor io_;
    boost::asio::thread_pool pool_;
    std::size_t maxPending_;
    std::size_t maxPendingPerKey_;
    std::atomic<std::size_t> pending_{0};
    std::unordered_map<std::string, std::size_t> perKey_;  // I/O thread only
};

}  // namespace server
