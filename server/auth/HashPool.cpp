/*
 * Sets the pool's bounds and shuts it down; stop comes before join because join alone would wait
 * for the queued jobs too.
 */
#include "server/auth/HashPool.h"

namespace server {

HashPool::HashPool(boost::asio::any_io_executor io, std::size_t threads, std::size_t maxPending,
                   std::size_t maxPendingPerKey)
    : io_(std::move(io)),
      pool_(threads),
      maxPending_(maxPending),
      maxPendingPerKey_(maxPendingPerKey) {}

HashPool::~HashPool() {
    Stop();
}

void HashPool::Stop() {
    pool_.stop();
    pool_.join();
}

}  // namespace server
