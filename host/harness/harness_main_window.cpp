/*
 * Keeps the window's three flags under one mutex, locked per call, so separate getter calls do not
 * form one snapshot.
 */
#include "harness/harness_main_window.h"

namespace braxo {

void HarnessMainWindow::show()
{
    std::lock_guard lock(m_mutex);
    m_visible = true;
}

void HarnessMainWindow::unminimize()
{
    std::lock_guard lock(m_mutex);
    m_minimized = false;
}

void HarnessMainWindow::setFocus()
{
    std::lock_guard lock(m_mutex);
    // Focus needs a window that is shown and not minimized; otherwise this call clears it.
    m_focused = m_visible && !m_minimized;
}

void HarnessMainWindow::hide()
{
    std::lock_guard lock(m_mutex);
    m_visible = false;
    m_focused = false;
}

bool HarnessMainWindow::isVisible() const
{
    std::lock_guard lock(m_mutex);
    return m_visible;
}

bool HarnessMainWindow::isMinimized() const
{
    std::lock_guard lock(m_mutex);
    return m_minimized;
}

bool HarnessMainWindow::isFocused() const
{
    std::lock_guard lock(m_mutex);
    return m_focused;
}

void HarnessMainWindow::set(bool visible, bool minimized, bool focused)
{
    // Stores the flags as given, even combinations setFocus() would not produce, such as hidden
    // but focused.
    std::lock_guard lock(m_mutex);
    m_visible = visible;
    m_minimized = minimized;
    m_focused = focused;
}

}  // namespace braxo
