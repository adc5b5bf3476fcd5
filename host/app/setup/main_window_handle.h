#pragma once

namespace braxo {

// The window labelled "main", as the lifecycle routines see it. Every request may fail
// silently; a failed read answers false. Calls may come from any thread: implementations
// forward them to the thread that owns the window.
class MainWindowHandle {
public:
    virtual ~MainWindowHandle() = default;
    virtual void show() = 0;
    virtual void unminimize() = 0;
    virtual void setFocus() = 0;
    virtual void hide() = 0;
    [[nodiscard]] virtual bool isVisible() const = 0;
    [[nodiscard]] virtual bool isMinimized() const = 0;
    [[nodiscard]] virtual bool isFocused() const = 0;
};

}  // namespace braxo
