/*
 * Writes an offered update as a JSON object whose "body" key is present even without notes.
 */
#include "updater/desktop_update.h"

namespace braxo {

void to_json(Json& json, const DesktopUpdate& update)
{
    json = Json::object();
    json["version"] = update.version;
    json["currentVersion"] = update.currentVersion;
    json["body"] = update.body ? Json(*update.body) : Json(nullptr);
}

}  // namespace braxo
