/*
 * Recognizes an installation from the path of its executable, and names and clears the folders an
 * update leaves beside it. Both names start with a dot and share the installed folder's parent, so
 * updating and cleaning up find the same places without storing a path.
 */
#include "updater/installed_application.h"

#include <system_error>

namespace braxo {

std::filesystem::path InstalledApplication::previousFolder() const
{
    // For /opt/braxo-desk this gives /opt/.braxo-desk.previous.
    return folder.parent_path() / ("." + folder.filename().string() + ".previous");
}

std::filesystem::path InstalledApplication::workFolderPrefix() const
{
    return folder.parent_path() / ("." + folder.filename().string() + "-update-");
}

std::optional<InstalledApplication> installedApplicationOf(const std::filesystem::path& executable, std::string_view packageName)
{
    if (!executable.is_absolute() || !executable.has_filename())
        return std::nullopt;
    const std::filesystem::path programFolder = executable.parent_path();
#if defined(__APPLE__)
    (void)packageName;  // a bundle is recognized by its layout
    const std::filesystem::path contents = programFolder.parent_path();
    const std::filesystem::path bundle = contents.parent_path();
    if (programFolder.filename() != "MacOS" || contents.filename() != "Contents" || bundle.extension() != ".app")
        return std::nullopt;
    return InstalledApplication{bundle, std::filesystem::path("Contents") / "MacOS" / executable.filename()};
#else
    const std::filesystem::path folder = programFolder.parent_path();
    // With the package name "braxo-desk", /opt/braxo-desk/bin/braxo-desk yields /opt/braxo-desk.
    // For /usr/bin/braxo-desk the folder would be /usr, whose name does not match, so nothing is
    // returned.
    if (programFolder.filename() != "bin" || folder.filename() != packageName)
        return std::nullopt;
    return InstalledApplication{folder, std::filesystem::path("bin") / executable.filename()};
#endif
}

// Errors are dropped throughout, so leftovers that cannot be removed are no failure for the
// caller. The previous folder is deleted by name, because the work folder prefix does not match
// it.
void removeReplacedInstallation(const InstalledApplication& application)
{
    std::error_code ignored;
    std::filesystem::remove_all(application.previousFolder(), ignored);
    const std::string workPrefix = application.workFolderPrefix().filename().string();
    std::filesystem::directory_iterator entry(application.folder.parent_path(), ignored);
    for (; !ignored && entry != std::filesystem::directory_iterator(); entry.increment(ignored)) {
        if (entry->path().filename().string().starts_with(workPrefix))
            std::filesystem::remove_all(entry->path(), ignored);
    }
}

}  // namespace braxo
