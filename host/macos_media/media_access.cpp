/*
 * Turns the two permission answers into JSON objects; the JSON library finds these overloads by
 * argument-dependent lookup.
 */
#include "macos_media/media_access.h"

namespace braxo {

void to_json(Json& json, const OsMediaAccess& access)
{
    json = Json::object();
    json["camera"] = access.camera;
    json["microphone"] = access.microphone;
}

void to_json(Json& json, const OsScreenShareAccess& access)
{
    json = Json::object();
    json["screen"] = access.screen;
}

}  // namespace braxo
