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
    // The end of a call that answers later (after a password hash): runs on
    // the I/O thread and returns the payload or throws, as a Handler does.
    using Finish = std::function<Json()>;
    using Complete = std::function<void(Finish)>;
    // Calls `complete` once, now or later on the I/O thread; the CallContext
    // lives until then. What it throws before that is its answer.
    using AsyncHandler = std::function<void(CallContext&, Complete complete)>;

    struct Entry {
        Access access;
        AsyncHandler handler;
    };

    // Throws std::logic_error for a name registered twice.
    void Add(const std::string& name, Access access, Handler handler);
    void AddAsync(const std::string& name, Access access, AsyncHandler handler);
    const Entry* Find(std::string_view name) const;
    // Gives `name` a new handler made from its present one, for a domain
    // registered later that answers some of its calls (journey answers go
    // through the quiz's "answerQuestion"). Throws std::logic_error when
    // `name` is not registered.
    void Wrap(const std::string& name, const std::function<AsyncHandler(AsyncHandler)>& wrap);
    std::size_t Size() const { return entries_.size(); }

  private:
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace server
