/*
 * Finds the picture for an icon name, drawing it from a template when no sprite of that name
 * exists. Collect walks the template's JSON tree and AddMesh bakes each mesh into one combined
 * mesh in root space, which is rendered to an image and registered as a sprite. Later requests
 * find that sprite directly, and failures are remembered per renderer.
 */
#include "kestrow/ui/ItemIcons.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/IconRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Template.h"
#include "engine/ui/UiSprites.h"
#include "kestrow/data/CraftData.h"

namespace Kestrow {
namespace {
using Json = nlohmann::json;

// Entry i of materials belongs to submesh i of the mesh, so AddMesh must append to both together.
struct Parts {
    std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::MaterialPtr> materials;
};

// Anything but an array of exactly three numbers gives the default, so a malformed value does not
// throw.
engine::Vec3 ItemIconsVec(const Json& node, const char* key, engine::Vec3 def) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array() || it->size() != 3) return def;
    for (const Json& v : *it)
        if (!v.is_number()) return def;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

void AddMesh(const engine::Mesh& m, const std::vector<engine::MaterialPtr>& mats, const glm::mat4& to_root,
             Parts& out) {
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // halves a normal's x part before it is normalised again.
    const glm::mat3 normal_m = glm::transpose(glm::inverse(glm::mat3(to_root)));
    for (int s = 0; s < m.SubMeshCount(); ++s) {
        const engine::Mesh::SubMesh sub = m.GetSubMesh(s);
        // Each submesh gets its own copy of all the vertices, and base shifts its indices to that
        // copy. A first mesh of 100 vertices and two submeshes adds 200 vertices, with bases 0 and
        // 100.
        const auto base = static_cast<uint32_t>(out.mesh->positions.size());
        for (size_t v = 0; v < m.positions.size(); ++v) {
            out.mesh->positions.push_back(engine::Vec3(to_root * glm::vec4(m.positions[v], 1)));
            out.mesh->normals.push_back(v < m.normals.size() ? glm::normalize(normal_m * m.normals[v])
                                                             : engine::Vec3(0, 1, 0));
            out.mesh->uvs.push_back(v < m.uvs.size() ? m.uvs[v] : engine::Vec2(0));
            out.mesh->colors.push_back(v < m.colors.size() ? m.colors[v] : engine::Color(1, 1, 1, 1));
        }
        engine::Mesh::SubMesh added;
        added.first_index = static_cast<uint32_t>(out.mesh->indices.size());
        for (uint32_t i = sub.first_index; i < sub.first_index + sub.index_count && i < m.indices.size(); ++i)
            out.mesh->indices.push_back(base + m.indices[i]);
        // Counted from what was really appended, since the loop stops early if the submesh range
        // runs past the index array.
        added.index_count = static_cast<uint32_t>(out.mesh->indices.size()) - added.first_index;
        out.mesh->submeshes.push_back(added);
        // Surplus submeshes share the last material: two materials on three submeshes give 0, 1,
        // 1. With no materials a null is stored to keep the lists aligned, and ItemIconsRender
        // replaces it.
        const size_t mi = std::min<size_t>(static_cast<size_t>(s), mats.empty() ? 0 : mats.size() - 1);
        out.materials.push_back(mats.empty() ? engine::MaterialPtr() : mats[mi]);
    }
}

void Collect(const Json& node, const glm::mat4& parent, Parts& out, int depth) {
    // Nested templates and children both add to the depth, so a template that includes itself
    // stops after level 8 instead of recursing forever.
    if (!node.is_object() || depth > 8) return;
    const engine::Quat rot = engine::math::Euler(ItemIconsVec(node, "rotation", engine::Vec3(0)));
    // Scale applies first, then rotation, then position; the parent's matrix goes on the left so
    // that children inherit it.
    const glm::mat4 local = glm::translate(glm::mat4(1), ItemIconsVec(node, "position", engine::Vec3(0))) *
                            glm::mat4_cast(rot) *
                            glm::scale(glm::mat4(1), ItemIconsVec(node, "scale", engine::Vec3(1)));
    const glm::mat4 here = parent * local;
    // The referenced template is gathered under this node's transform, in addition to the node's
    // own components and children.
    if (auto t = node.find("template"); t != node.end() && t->is_string())
        if (const Json* sub = engine::TemplateLibrary::Get(t->get<std::string>()))
            Collect(*sub, here, out, depth + 1);
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
        for (const Json& c : *comps) {
            // A kind of the wrong type is the loader's to report; here it is simply no mesh.
            if (!c.is_object() || c.value("type", engine::Json()) != "MeshRenderer" || !c.contains("mesh"))
                continue;
            // The try sits inside the loop, so one bad component costs only its own mesh and the
            // rest of the model is still drawn.
            try {
                engine::MeshPtr mesh = engine::RenderAssets::Mesh(c["mesh"]);
                std::vector<engine::MaterialPtr> mats;
                if (auto m = c.find("materials"); m != c.end() && m->is_array())
                    for (const Json& mj : *m) mats.push_back(engine::RenderAssets::Material(mj));
                if (mesh) AddMesh(*mesh, mats, here, out);
            } catch (const std::exception&) {
                // A model the game cannot build has been reported where the template is checked.
            }
        }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const Json& k : *kids) Collect(k, here, out, depth + 1);
}

const engine::UiSprite* ItemIconsRender(const std::string& name) {
    engine::Renderer* renderer = engine::RenderSystem::Get().GetRenderer();
    const Json* tree = engine::TemplateLibrary::Exists(name) ? engine::TemplateLibrary::Get(name) : nullptr;
    if (!renderer || !tree) return nullptr;
    Parts parts;
    Collect(*tree, glm::mat4(1), parts, 0);
    // A template without any triangles counts as a failure rather than giving a blank picture.
    if (parts.mesh->indices.empty()) return nullptr;
    // Untextured low-poly parts take their colour from the material; white keeps it.
    for (engine::MaterialPtr& m : parts.materials)
        if (!m) m = std::make_shared<engine::Material>();
    parts.mesh->name = "icon:" + name;
    parts.mesh->MarkChanged();
    engine::Image img;
    if (!engine::IconRenderer::Render(*renderer, parts.mesh, parts.materials, ItemIcons::kSize, img))
        return nullptr;
    engine::UiSprite s;
    s.name = name;
    s.atlas = engine::UiSprites::AddAtlas("icon:" + name, std::move(img));
    s.w = s.h = static_cast<float>(ItemIcons::kSize);
    engine::UiSprites::Add(s);
    // Looks the sprite up again because s is a local copy whose address would not outlive this
    // call.
    return engine::UiSprites::Find(name);
}
}  // namespace

const engine::UiSprite* ItemIcons::Get(const CraftData* data) {
    return data ? Get(data->icon.name) : nullptr;
}

const engine::UiSprite* ItemIcons::Get(const std::string& icon) {
    if (icon.empty()) return nullptr;
    // Sprites come first, so an existing one is used before any template of the same name, and a
    // drawn icon is not drawn again while its sprite stays registered.
    if (const engine::UiSprite* s = engine::UiSprites::Find(icon)) return s;
    // Panels refresh ten times a second: a picture that could not be drawn is not tried again
    // until the renderer changes (headless there is none worth asking).
    static std::map<std::string, const engine::Renderer*, std::less<>> failed;
    const engine::Renderer* renderer = engine::RenderSystem::Get().GetRenderer();
    // Both the name and the renderer must match. A failure stored with a null renderer blocks
    // further tries only until a real one exists; then the pointers differ and the icon is tried
    // again.
    if (auto it = failed.find(icon); it != failed.end() && it->second == renderer) return nullptr;
    const engine::UiSprite* s = ItemIconsRender(icon);
    if (!s) failed[icon] = renderer;
    return s;
}

}  // namespace Kestrow
