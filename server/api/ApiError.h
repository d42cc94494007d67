#pragma once

#include "server/api/Json.h"

#include <stdexcept>
#include <string>

namespace server {

// A refusal the caller sees as the error object {"error": message, "type": type}
// with an HTTP status of 400 or more. Thrown by handlers; turned into a
// response in one place.
class ApiError : public std::runtime_error {
  public:
    ApiError(int status, std::string type, std::string message);

    int Status() const { return status_; }
    const std::string& Type() const { return type_; }
    const std::string& Message() const { return message_; }

    Json ToJson() const;

    // The common refusals.
    static ApiError BadRequest(std::string message);
    static ApiError MissingField(const std::string& field);
    static ApiError NotFound();
    static ApiError MethodNotAllowed();
    static ApiError TooLarge();

    // The text shown for the server's own failures.
    static constexpr const char* kUnpredictedMessage = "Problemas para realizar a operação";

  private:
    int status_;
    std::string type_;
    std::string message_;
};

}  // namespace server
