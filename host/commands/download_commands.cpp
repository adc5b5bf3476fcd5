/*
 * Passes download calls to the shared saver and turns its results into JSON. The two save commands
 * answer with the value the saver returns, and opening answers null; a failure goes back as the
 * saver's own error.
 */
#include "commands/command_bodies.h"
#include "save_download/download_saver.h"

namespace braxo::command_bodies {

Result<Json> saveDownload(const CallContext& context, const Json& args)
{
    if (!context.services.downloads)
        return notAvailable("save_download");
    // get_ref borrows the strings from args without copying and throws on another type, so this
    // relies on the row declaring both as String. The task owns args until the body returns.
    auto saved = context.services.downloads->save(
        args.at("url").get_ref<const std::string&>(), args.at("fileName").get_ref<const std::string&>());
    if (!saved)
        return saved.error();
    return Json(std::move(saved).value());
}

Result<Json> saveTextDownload(const CallContext& context, const Json& args)
{
    if (!context.services.downloads)
        return notAvailable("save_text_download");
    auto saved = context.services.downloads->saveText(
        args.at("text").get_ref<const std::string&>(), args.at("fileName").get_ref<const std::string&>());
    if (!saved)
        return saved.error();
    return Json(std::move(saved).value());
}

Result<Json> openDownloadedFile(const CallContext& context, const Json& args)
{
    if (!context.services.downloads)
        return notAvailable("open_downloaded_file");
    const auto opened = context.services.downloads->open(args.at("path").get_ref<const std::string&>());
    if (!opened)
        return opened.error();
    return Json(nullptr);
}

}  // namespace braxo::command_bodies
