#pragma once
// AppUpdateService: the global service of the release check. It owns the one AppUpdateClient
// (its child "AppUpdateClient"), through which the title listens to the check, the download
// and the installer hand-off and calls open_verified_download() directly. It sends nothing
// until the player asks from the title's update plate.
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "services/service_slot.hpp"
#include "src/net/app_update_client.hpp"

class AppUpdateService : public engine::Node {
public:
    AppUpdateService();

    static AppUpdateService* instance() { return ServiceSlot<AppUpdateService>::get(); }

    // The client, or null once it has gone.
    AppUpdateClient* client() const { return _client.get(); }

    // Start the client's release check / package download and return at once (their results
    // arrive with the client's events); nothing happens without a client.
    void check_now(const std::string& manifest_url = "");
    void download_available();
    // Stops the client's package download under way, if any.
    void cancel_download();
    // The client's hand-off result, or "service_unavailable" without a client.
    UpdateResult request_android_install();

private:
    engine::Ref<AppUpdateClient> _client;
};
