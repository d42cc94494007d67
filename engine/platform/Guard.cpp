/*
 * Joins the context and the exception text with a colon and logs them as one error.
 */
#include "engine/platform/Guard.h"

#include "engine/platform/Log.h"

namespace engine {

void LogThrown(std::string_view context, std::string_view exceptionText) {
    std::string message(context);
    message += ": ";
    message += exceptionText;
    Log::Error(message);
}

}  // namespace engine
