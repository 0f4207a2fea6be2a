/*
 * Builds objects from templates and gives them their saved uid. Both entry points follow one
 * sequence: reject an empty name or a bad pose, have the engine build the template, then set the
 * uid. They differ only in whether the caller supplies a rotation. A null result means nothing was
 * built, so callers must test it before use.
 */
#include "kestrow/world/WorldSpawn.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/game/UniqueID.h"

namespace Kestrow {
namespace {
// Nothing is built outside the world: the physics and the navigation bake cannot hold it.
bool WorldSpawnInside(const std::string& template_name, const engine::Vec3& pos, const engine::Quat* rot) {
    // A null rot means the caller gave no rotation, so only the position is checked.
    if (WorldBounds::Contains(pos) && (!rot || WorldBounds::IsRotation(*rot))) return true;
    // The position is tested again to choose the wording: if it is inside the world, the rotation
    // was what failed.
    engine::Log::Error(template_name + " at " + WorldBounds::Text(pos) +
                       (WorldBounds::Contains(pos) ? " has no valid rotation" : " lies outside the world") +
                       "; not placed");
    return false;
}
}  // namespace

std::string WorldSpawn::ActiveScene() { return engine::SceneManager::ActiveSceneName(); }

engine::Object* WorldSpawn::Instantiate(const std::string& template_name, engine::Vec3 pos, engine::Quat rot,
                                        engine::Transform* parent, const std::string& uid) {
    // An empty name returns null without a log line, while a bad pose has already been logged by
    // the check.
    if (template_name.empty() || !WorldSpawnInside(template_name, pos, &rot)) return nullptr;
    engine::Object* o = engine::TemplateLoader::Instantiate(template_name, pos, rot, parent);
    if (!o) {
        engine::Log::Warning("Cannot build the template " + template_name);
        return nullptr;
    }
    // An empty uid leaves the new object's id untouched.
    if (!uid.empty()) UniqueID::SetIdOf(o, uid);
    return o;
}

engine::Object* WorldSpawn::InstantiateOwnRotation(const std::string& template_name, engine::Vec3 pos,
                                                   engine::Transform* parent, const std::string& uid) {
    if (template_name.empty() || !WorldSpawnInside(template_name, pos, nullptr)) return nullptr;
    // No rotation is passed here, unlike in Instantiate.
    engine::Object* o = engine::TemplateLoader::Instantiate(template_name, pos, parent);
    if (!o) {
        engine::Log::Warning("Cannot build the template " + template_name);
        return nullptr;
    }
    if (!uid.empty()) UniqueID::SetIdOf(o, uid);
    return o;
}

}  // namespace Kestrow
