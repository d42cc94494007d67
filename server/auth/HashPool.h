#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cstddef>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace server {

// Runs slow work (password hashes) on a few threads of its own, so that the
// I/O thread keeps serving while a hash is computed, and hands each result
// back on the I/O thread, where the store lives. Bounded: when `maxPending`
// jobs wait already, new work is refused, so that a flood of sign-ins cannot
// queue minutes of hashing in front of everyone else's.
class HashPool {
  public:
    HashPool(boost::asio::any_io_executor io, std::size_t threads, std::size_t maxPending);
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

    // Runs `work` on a worker and then `done(Result)` through the I/O
    // executor. Returns false, running nothing, when the queue is full.
    template <typename Work, typename Done>
    bool Run(Work work, Done done) {
        using Value = std::invoke_result_t<Work&>;
        if (pending_.fetch_add(1) >= maxPending_) {
            pending_.fetch_sub(1);
            return false;
        }
        boost::asio::post(pool_, [this, work = std::move(work), done = std::move(done)]() mutable {
            std::optional<Result<Value>> result;
            try {
                result.emplace(work());
            } catch (...) {
                result.emplace(std::current_exception());
            }
            pending_.fetch_sub(1);
            boost::asio::post(io_, [done = std::move(done), result = std::move(*result)]() mutable {
                done(std::move(result));
            });
        });
        return true;
    }

    // Waits for the running jobs; queued ones are dropped. Their results
    // are posted to the I/O executor, which may no longer run them.
    void Stop();
    std::size_t Pending() const { return pending_.load(); }
    bool Full() const { return Pending() >= maxPending_; }

  private:
    boost::asio::any_io_executor io_;
    boost::asio::thread_pool pool_;
    std::size_t maxPending_;
    std::atomic<std::size_t> pending_{0};
};

}  // namespace server
