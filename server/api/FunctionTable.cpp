/*
 * Keeps one asynchronous handler per name: Add adapts a synchronous one and stores it through
 * AddAsync, so callers of Find run both kinds alike, and Wrap replaces a stored handler while
 * keeping its access.
 */
#include "server/api/FunctionTable.h"

#include <stdexcept>

namespace server {

void FunctionTable::Add(const std::string& name, Access access, Handler handler) {
    AddAsync(name, access, [handler = std::move(handler)](CallContext& call, Complete complete) {
        // The handler runs inside the callable given to complete, so what it throws surfaces where
        // complete runs that callable, as with a late answer.
        complete([&] { return handler(call); });
    });
}

void FunctionTable::AddAsync(const std::string& name, Access access, AsyncHandler handler) {
    if (!entries_.emplace(name, Entry{access, std::move(handler)}).second) {
        throw std::logic_error("function registered twice: " + name);
    }
}

void FunctionTable::Wrap(const std::string& name,
                         const std::function<AsyncHandler(AsyncHandler)>& wrap) {
    auto it = entries_.find(name);
    if (it == entries_.end()) throw std::logic_error("function not registered: " + name);
    it->second.handler = wrap(std::move(it->second.handler));
}

const FunctionTable::Entry* FunctionTable::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace server
