/*
 * Turns start at login on and off by writing or deleting one file in the directory given to the
 * constructor. That file is the only state: isEnabled() just looks for it, so a change made
 * outside the program counts as well. The content is a launch agent property list on macOS and a
 * desktop entry elsewhere, with the executable path escaped to suit each format.
 */
#include "platform/autostart/autostart_entry.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace braxo {

namespace {

std::filesystem::path home()
{
    const char* value = std::getenv("HOME");
    // Without HOME the paths become relative to the working directory.
    return value ? std::filesystem::path(value) : std::filesystem::path(".");
}

// Desktop-entry Exec values quote arguments with double quotes and escape ", `, $ and \.
std::string quotedExec(const std::filesystem::path& executable)
{
    std::string out = "\"";
    for (char c : executable.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Each source character is looked at once, so the "&" in an added entity is not escaped
        // again.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

AutostartEntry::AutostartEntry(std::filesystem::path directory, std::filesystem::path executable)
    : m_directory(std::move(directory))
    , m_executable(std::move(executable))
{
}

std::filesystem::path AutostartEntry::defaultDirectory()
{
#if defined(__APPLE__)
    return home() / "Library" / "LaunchAgents";
#else
    // An unset, empty or relative XDG_CONFIG_HOME is passed over in favour of ~/.config.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config && std::filesystem::path(config).is_absolute())
        return std::filesystem::path(config) / "autostart";
    return home() / ".config" / "autostart";
#endif
}

std::filesystem::path AutostartEntry::entryPath() const
{
#if defined(__APPLE__)
    return m_directory / "com.braxo.desk.plist";
#else
    return m_directory / "braxo-desk.desktop";
#endif
}

Status AutostartEntry::enable() const
{
    std::error_code error;
    // A failure here is not reported at once; without the directory the stream below cannot open,
    // and enable() fails there.
    std::filesystem::create_directories(m_directory, error);
    const auto target = entryPath();
    // The text goes to a neighbouring file that is then renamed over the target, so a failed write
    // leaves an existing entry as it was.
    const auto temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
#if defined(__APPLE__)
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>\n"
               "<key>Label</key><string>com.braxo.desk</string>\n"
               "<key>ProgramArguments</key><array><string>" << xmlEscaped(m_executable.string()) << "</string></array>\n"
               "<key>RunAtLoad</key><true/>\n"
               "</dict></plist>\n";
#else
        (void)xmlEscaped;
        out << "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=BraxoDesk\n"
               "Comment=BraxoDesk desktop client\n"
               "Exec=" << quotedExec(m_executable) << "\n"
               "Icon=braxo-desk\n"
               "X-GNOME-Autostart-enabled=true\n"
               "Terminal=false\n";
#endif
        // Flushing brings buffered write errors out before the test. The block then closes the
        // file ahead of the rename.
        out.flush();
        if (!out)
            return Error{"could not write the autostart entry"};
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return Error{"could not write the autostart entry"};
    }
    return ok();
}

Status AutostartEntry::disable() const
{
    std::error_code error;
    // Removing a file that does not exist sets no error, so disabling twice succeeds.
    std::filesystem::remove(entryPath(), error);
    if (error)
        return Error{"could not remove the autostart entry"};
    return ok();
}

bool AutostartEntry::isEnabled() const
{
    std::error_code error;
    // If the lookup itself fails, the answer is false, not an exception.
    return std::filesystem::exists(entryPath(), error);
}

}  // namespace braxo
