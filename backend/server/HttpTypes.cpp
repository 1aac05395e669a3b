#include "backend/server/HttpTypes.h"

#include "backend/server/ApiError.h"

namespace backend {

HttpResponse MakeResponse(const HttpRequest& request, http::status status, std::string body,
                          const std::string& contentType) {
    HttpResponse response{status, request.version()};
    response.set(http::field::server, "lumivale-server");
    response.set(http::field::content_type, contentType);
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

HttpResponse JsonResponse(const HttpRequest& request, const nlohmann::json& body, http::status status) {
    return MakeResponse(request, status, body.dump(), "application/json; charset=utf-8");
}

HttpResponse ErrorResponse(const HttpRequest& request, const ApiError& error) {
    return JsonResponse(request, {{"error", error.Code()}, {"message", error.what()}},
                        static_cast<http::status>(error.Status()));
}

} // namespace backend
