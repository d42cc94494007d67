/*
 * Supplies the default time source, the system clock cut to whole milliseconds.
 */
#include "server/util/Clock.h"

#include <chrono>

namespace server {

Clock::Clock()
    : source_([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
      }) {}

}  // namespace server
