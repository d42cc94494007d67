#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "server/api/CallContext.h"
#include "server/api/Json.h"

namespace server {

// The "/app" functions by name. Each domain file registers its handlers
// here (see server/functions/Functions.cpp).
class FunctionTable {
  public:
    enum class Access {
        Public,  // sign-in and registration: no session needed
        User,    // refused with AUTH unless "_token" names a live session
    };
    // Returns the payload; refuses by throwing ApiError.
    using Handler = std::function<Json(CallContext&)>;

    struct Entry {
        Access access;
        Handler handler;
    };

    // Throws std::logic_error for a name registered twice.
    void Add(const std::string& name, Access access, Handler handler);
    const Entry* Find(std::string_view name) const;
    std::size_t Size() const { return entries_.size(); }

  private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace server
