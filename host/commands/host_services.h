#pragma once

#include <memory>

namespace braxo {

class DesktopStateAuthority;
class NotificationTray;
class DesktopNotificationAuthority;
class RefreshLeaseAuthority;
class DesktopUpdater;
class DownloadSaver;
class MediaPermissions;
class HostEventSink;

// The host's state owners, created once at set-up and shared by every command body.
// A member left null answers its commands with "<command> is not available in this build".
struct HostServices final {
    std::shared_ptr<HostEventSink> events;
    std::shared_ptr<DesktopStateAuthority> desktopState;
    std::shared_ptr<NotificationTray> tray;
    std::shared_ptr<DesktopNotificationAuthority> notifications;
    std::shared_ptr<RefreshLeaseAuthority> refreshLeases;
    std::shared_ptr<DesktopUpdater> updater;
    std::shared_ptr<DownloadSaver> downloads;
    std::shared_ptr<MediaPermissions> media;
};

}  // namespace braxo
