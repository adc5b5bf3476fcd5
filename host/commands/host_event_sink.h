#pragma once

#include <string>

#include "common/strict_json.h"

namespace braxo {

// Delivers a host event to exactly one window (a targeted emit, never a broadcast).
// Implementations must be callable from any thread and must not call back into the emitter.
class HostEventSink {
public:
    virtual ~HostEventSink() = default;
    virtual void emitTo(const std::string& windowLabel, const std::string& event, const Json& payload) = 0;
};

}  // namespace braxo
