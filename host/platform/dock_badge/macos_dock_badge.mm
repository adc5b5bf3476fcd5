#include "platform/dock_badge/dock_badge.h"

#import <AppKit/AppKit.h>

namespace braxo {
namespace {

class MacDockBadge final : public DockBadge {
public:
    void setCount(std::optional<std::int64_t> count) override
    {
        NSString* label = count && *count > 0 ? [NSString stringWithFormat:@"%lld", static_cast<long long>(*count)] : nil;
        [[NSApp dockTile] setBadgeLabel:label];
    }
};

}  // namespace

std::unique_ptr<DockBadge> makePlatformDockBadge()
{
    return std::make_unique<MacDockBadge>();
}

}  // namespace braxo
