/*
 * Unpacks a tar archive into a folder, one entry at a time, with a libarchive reader feeding a
 * libarchive disk writer. Each header is checked for its name, type and link target before the
 * writer sees it, then its paths are moved under the destination and its data is copied block by
 * block. The first failure ends the work with an Error and leaves earlier entries on disk. Success
 * is reported only after the writer has been closed.
 */
#include "updater/update_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>

namespace braxo {

namespace {

// The handles come from libarchive and must go back to its own free functions; through unique_ptr
// this also happens on the early error returns.
struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// The two SECURE flags make the writer itself refuse paths with ".." and writing through symbolic
// links, in addition to the checks below. The flag against absolute paths cannot be added, because
// every path given to the writer is absolute.
constexpr int kExtractFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS
    | ARCHIVE_EXTRACT_SECURE_NODOTDOT;

// A relative path without ".." components (the only entry names an application folder needs).
bool safeRelative(const char* name)
{
    if (!name || !*name)
        return false;
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return false;
    for (const auto& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

// A symbolic link's target that stays inside the folder when read from the link's own folder.
bool targetStaysInside(const char* entryName, const char* target)
{
    if (!target || !*target || std::filesystem::path(target).is_absolute())
        return false;
    // Counts how deep the path is below the folder, starting with the link's own folder. For
    // lib/up with target ../../outside the count runs 1, 0, -1 and the link is refused; for
    // lib/libbraxo.so with target libbraxo.so.1 it runs 1, 2 and the link is accepted.
    int depth = 0;
    for (const auto& part : std::filesystem::path(entryName).parent_path() / target) {
        if (part == "..")
            --depth;
        else if (part != "." && !part.empty())
            ++depth;
        // The test belongs inside the loop: a target such as ../a/b on a top-level link ends at 1
        // but passes through -1 on the way.
        if (depth < 0)
            return false;
    }
    return true;
}

// libarchive returns null when it has recorded no error text, and a std::string must not be built
// from null.
std::string reason(archive* a, const char* fallback)
{
    const char* text = archive_error_string(a);
    return text ? std::string(text) : std::string(fallback);
}

Status copyData(archive* reader, archive* writer)
{
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    while (true) {
        // The block belongs to the reader and is valid only until the next read, so it is written
        // before the loop goes round. The offset is passed on because a sparse file may have gaps
        // between blocks.
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return ok();
        // libarchive's failure codes are negative and lower when worse, so this lets warnings pass
        // and stops at ARCHIVE_FAILED and ARCHIVE_FATAL. The other comparisons with ARCHIVE_WARN
        // work the same way.
        if (status < ARCHIVE_WARN)
            return Error{reason(reader, "the archive is damaged")};
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            return Error{reason(writer, "a file could not be written")};
    }
}

}  // namespace

Status unpackUpdateArchive(const std::filesystem::path& archivePath, const std::filesystem::path& destinationFolder)
{
    // Entries are written under the canonical folder: the link check then only meets links the
    // archive itself creates.
    std::error_code error;
    // canonical also fails when the folder does not exist, so a missing destination is reported
    // before the archive is opened.
    const std::filesystem::path destination = std::filesystem::canonical(destinationFolder, error);
    if (error)
        return Error{error.message()};
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_write_disk_set_options(writer.get(), kExtractFlags);
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
        return Error{reason(reader.get(), "the archive could not be opened")};

    std::size_t entries = 0;
    while (true) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            return Error{reason(reader.get(), "the archive is damaged")};
        const char* name = archive_entry_pathname(entry);
        if (!safeRelative(name))
            return Error{std::string("the archive entry ") + (name ? name : "") + " leaves the application folder"};
        // An application folder holds files, folders and links; devices, pipes and sockets are refused.
        // A hard link names an earlier entry of the archive, which has been through these checks.
        const auto type = archive_entry_filetype(entry);
        if (!archive_entry_hardlink(entry) && type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            return Error{std::string("the archive entry ") + name + " is not a file, folder or link"};
        if (type == AE_IFLNK && !targetStaysInside(name, archive_entry_symlink(entry)))
            return Error{std::string("the archive entry ") + name + " links outside the application folder"};
        // The writer creates files at the path held in the entry, so the full path is stored there
        // and the working directory of the process plays no part.
        archive_entry_copy_pathname(entry, (destination / name).c_str());
        if (const char* link = archive_entry_hardlink(entry)) {
            if (!safeRelative(link))
                return Error{std::string("the archive entry ") + name + " links outside the application folder"};
            // A hard link names its original relative to the top of the archive, so it needs the
            // same prefix as the entry. A symbolic link's target is left as it is, since it is
            // read from the link's own folder.
            archive_entry_copy_hardlink(entry, (destination / link).c_str());
        }
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return Error{reason(writer.get(), "a file could not be written")};
        // Folders, links and empty files have no data to copy.
        if (archive_entry_size(entry) > 0) {
            if (auto copied = copyData(reader.get(), writer.get()); !copied)
                return copied;
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            return Error{reason(writer.get(), "a file could not be written")};
        ++entries;
    }
    // An archive that ends before its first entry gives no read error, so it needs a refusal of
    // its own.
    if (entries == 0)
        return Error{"the archive holds no files"};
    // Closing applies the folder permissions and times that the writer holds back while it fills
    // the folders. This check is stricter than the earlier ones: a warning fails here too.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return Error{reason(writer.get(), "a file could not be written")};
    return ok();
}

}  // namespace braxo
