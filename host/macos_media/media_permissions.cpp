#include "macos_media/media_permissions.h"

#include <future>

namespace braxo {

namespace {

// Sends a prompt's answer into a one-shot channel. When every copy of the completion is dropped
// without an answer, the channel reports it as dropped (a broken promise).
Result<bool> awaitAnswer(const std::function<Status(PermissionCompletion)>& begin, std::string_view dropped)
{
    auto channel = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = channel->get_future();
    // Only the completion holds the sending side, so dropping it breaks the channel.
    Status begun = begin([channel = std::move(channel)](bool granted) {
        try {
            channel->set_value(granted);
        } catch (const std::future_error&) {
            // A second answer to the same request is ignored.
        }
    });
    if (!begun)
        return begun.error();
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return Error{std::string(dropped)};
    }
}

}  // namespace

MediaPermissions::MediaPermissions(std::shared_ptr<CapturePermissionPlatform> platform) : m_platform(std::move(platform)) {}

Result<bool> MediaPermissions::requestOne(CaptureMediaType type) const
{
    switch (m_platform->authorizationStatus(type)) {
    case CaptureAuthorization::Restricted:
    case CaptureAuthorization::Denied:
        return false;
    case CaptureAuthorization::Authorized:
        return true;
    case CaptureAuthorization::NotDetermined:
        break;
    }
    return awaitAnswer(
        [&](PermissionCompletion completion) { return m_platform->beginRequest(type, std::move(completion)); },
        kMediaRequestDropped);
}

Result<OsMediaAccess> MediaPermissions::requestCameraAndMicrophone() const
{
    const auto camera = requestOne(CaptureMediaType::Video);
    if (!camera)
        return camera.error();
    const auto microphone = requestOne(CaptureMediaType::Audio);
    if (!microphone)
        return microphone.error();
    return OsMediaAccess{camera.value(), microphone.value()};
}

Result<OsScreenShareAccess> MediaPermissions::requestScreenShare() const
{
    const auto screen = awaitAnswer(
        [&](PermissionCompletion completion) { return m_platform->beginScreenCaptureRequest(std::move(completion)); },
        kScreenRequestDropped);
    if (!screen)
        return screen.error();
    return OsScreenShareAccess{screen.value()};
}

}  // namespace braxo
