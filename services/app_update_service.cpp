/*
 * Passes requests on to a client that the constructor adds as a child node. The client is looked
 * up on each call, so once it has gone the void requests do nothing and the install request
 * reports SERVICE_UNAVAILABLE.
 */
#include "services/app_update_service.hpp"

#include <memory>

AppUpdateService::AppUpdateService() : engine::Node("AppUpdateService") {
    _client = add_child(std::make_unique<AppUpdateClient>());
}

void AppUpdateService::check_now(const std::string& manifest_url) {
    if (AppUpdateClient* c = client()) c->check_now(manifest_url);
}

void AppUpdateService::download_available() {
    if (AppUpdateClient* c = client()) c->download_available();
}

void AppUpdateService::cancel_download() {
    if (AppUpdateClient* c = client()) c->cancel_download();
}

UpdateResult AppUpdateService::request_android_install() {
    if (AppUpdateClient* c = client()) return c->request_android_install();
    return UpdateResult::failure(UpdateStatus::SERVICE_UNAVAILABLE);
}
