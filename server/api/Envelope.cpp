/*
 * Turns a request body into a function name plus an object of fields, refusing each other shape
 * with its own BadRequest message, and builds the answer that puts instructions ahead of a
 * payload.
 */
#include "server/api/Envelope.h"

#include "server/api/ApiError.h"
#include "server/api/JsonText.h"

namespace server {

Envelope Envelope::Parse(std::string_view body) {
    auto value = JsonText::Parse(body);
    if (!value) throw ApiError::BadRequest("Requisição inválida: o corpo não é um JSON válido.");
    if (!value->is_object()) {
        throw ApiError::BadRequest("Requisição inválida: o corpo deve ser um objeto JSON.");
    }
    if (value->size() != 1) {
        throw ApiError::BadRequest(
            "Requisição inválida: o corpo deve ter exatamente uma função (uma única chave).");
    }
    auto it = value->begin();
    Envelope envelope;
    envelope.function = it.key();
    if (envelope.function.empty()) {
        throw ApiError::BadRequest("Requisição inválida: o nome da função está vazio.");
    }
    // A null value means a call without fields: {"f": null} gives function "f" and fields {}, so
    // readers of fields meet an object in both cases.
    if (it->is_null()) {
        envelope.fields = Json::object();
    } else if (it->is_object()) {
        envelope.fields = std::move(*it);
    } else {
        throw ApiError::BadRequest(
            "Requisição inválida: os campos da função devem ser um objeto ou null.");
    }
    return envelope;
}

Json Envelope::WithInstructions(const std::vector<Json>& instructions, Json payload) {
    Json out = Json::object();
    out["instructions"] = Json(instructions);
    out["original"] = std::move(payload);
    return out;
}

}  // namespace server
