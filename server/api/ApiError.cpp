/*
 * Builds the refusals that handlers throw and turns them into the JSON error object. The factories
 * pair a status with its error type, so that callers pick a case and not a number.
 */
#include "server/api/ApiError.h"

#include "server/api/ErrorTypes.h"

namespace server {

// The base class is initialized first, while type and message are still whole; only then do the
// members move them away.
ApiError::ApiError(int status, std::string type, std::string message)
    : std::runtime_error(type + ": " + message),
      status_(status),
      type_(std::move(type)),
      message_(std::move(message)) {}

Json ApiError::ToJson() const {
    return Json{{"error", message_}, {"type", type_}};
}

ApiError ApiError::BadRequest(std::string message) {
    return ApiError(400, ErrorType::kBadRequest, std::move(message));
}

ApiError ApiError::MissingField(const std::string& field) {
    return BadRequest("Requisição inválida: campo ausente ou inválido: " + field);
}

ApiError ApiError::NotFound() {
    return ApiError(404, ErrorType::kNotFound, "Recurso não encontrado.");
}

ApiError ApiError::MethodNotAllowed() {
    return ApiError(405, ErrorType::kMethodNotAllowed, "Método não permitido para este endereço.");
}

ApiError ApiError::TooLarge() {
    return ApiError(413, ErrorType::kTooLarge, "Requisição grande demais.");
}

}  // namespace server
