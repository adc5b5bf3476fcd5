/*
 * Keeps one process-wide atomic flag that announceQuit sets, quitAnnounced reads and
 * forgetQuitForTests clears.
 */
#include "common/quit_signal.h"

#include <atomic>

namespace braxo {

namespace {

std::atomic<bool> g_quitAnnounced{false};

}  // namespace

void announceQuit()
{
    g_quitAnnounced.store(true);
}

bool quitAnnounced()
{
    return g_quitAnnounced.load();
}

void forgetQuitForTests()
{
    g_quitAnnounced.store(false);
}

}  // namespace braxo
