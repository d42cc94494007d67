#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};

// An ordered list of HTTP header fields. Names compare case-insensitively
// (ASCII); setting a name that is already present replaces its value in place,
// so the first position of a name is kept and a later value wins.
class HttpHeaders {
  public:
    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<HttpHeader> fields);

    void Set(std::string_view name, std::string_view value);
    // The value of `name`, or nullptr when absent.
    const std::string* Find(std::string_view name) const;
    // The value of `name`, or "" when absent.
    std::string Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    bool Remove(std::string_view name);
    void Clear() { fields_.clear(); }

    std::size_t Count() const { return fields_.size(); }
    bool Empty() const { return fields_.empty(); }
    const std::vector<HttpHeader>& Fields() const { return fields_; }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

    static bool NamesEqual(std::string_view a, std::string_view b);

  private:
    std::vector<HttpHeader> fields_;
};

}  // namespace engine
