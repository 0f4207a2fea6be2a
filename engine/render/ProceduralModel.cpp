/*
 * Turns a model name and a few colours and sizes into a tree of child objects, one for each model
 * part. Awake picks a builder, then walks the parts in order, creating objects and attaching
 * renderers. Animal meshes are shared through a kind string, and materials through a cache that
 * lives as long as the program.
 */
#include "engine/render/ProceduralModel.h"

#include <cstdio>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Models.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

std::string ProceduralModelKey(const Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    return buf;
}

// One material per colour, so a herd shares them and draws in a few batches.
MaterialPtr Shared(const MaterialPtr& m) {
    static std::map<std::string, MaterialPtr> cache;
    // The first material with a given name and colour wins and later matches are swapped for it,
    // so changing a shared one changes every user. Colours match to three decimals: 0.6201 and
    // 0.6204 share a slot.
    auto& slot = cache[m->name + "|" + ProceduralModelKey(m->color)];
    if (!slot) slot = m;
    return slot;
}

}  // namespace

void ProceduralModel::Reflect(TypeBuilder& t) {
    t.Field("model", &ProceduralModel::model)
        .Field("color", &ProceduralModel::color)
        .Field("detail", &ProceduralModel::detail)
        .Field("body", &ProceduralModel::body)
        .Field("leg_length", &ProceduralModel::leg_length)
        .Field("head_size", &ProceduralModel::head_size)
        .Field("ears", &ProceduralModel::ears)
        .Field("tail", &ProceduralModel::tail);
}

void ProceduralModel::Awake() {
    // A second Awake would add the whole set of children again.
    if (built_) return;
    built_ = true;
    Model m;
    if (model == "person") {
        m = models::Person(color, detail);
    } else if (model == "bird") {
        m = models::Bird(color);
    } else {
        if (model != "animal")
            Log::Warning("ProceduralModel on " + GetObject()->name + ": unknown model \"" + model +
                         "\", using animal");
        models::AnimalLook look;
        look.fur = color;
        look.detail = detail;
        look.body = body;
        look.leg_length = leg_length;
        look.head_size = head_size;
        look.ears = ears;
        look.tail = tail;
        // Part meshes are shared per distinct shape.
        char kind[96];
        // Sizes are rounded to two decimals, so bodies 0.501 and 0.504 wide share one mesh set;
        // colours stay out of the key.
        std::snprintf(kind, sizeof kind, "animal %.2f %.2f %.2f %.2f %.2f %d%d", body.x, body.y, body.z,
                      leg_length, head_size, ears ? 1 : 0, tail ? 1 : 0);
        m = models::Animal(look, kind);
    }
    std::vector<Object*> made(m.parts.size(), nullptr);
    for (size_t i = 0; i < m.parts.size(); ++i) {
        // A parent must come before its children in the list; otherwise its made entry is still
        // null and the part hangs from this object.
        const ModelPart& p = m.parts[i];
        Transform* parent =
            p.parent >= 0 && made[p.parent] ? &made[p.parent]->GetTransform() : &GetTransform();
        Object* o = Object::Create(p.name, parent);
        o->layer = GetObject()->layer;
        o->GetTransform().SetLocalPosition(p.position);
        o->GetTransform().SetLocalRotation(p.rotation);
        o->GetTransform().SetLocalScale(p.scale);
        if (p.mesh) {
            auto* r = o->AddComponent<MeshRenderer>();
            r->SetMesh(p.mesh);
            r->SetMaterials({Shared(m.materials[p.material])});
        }
        made[i] = o;
    }
}

KESTROW_REGISTER_COMPONENT(ProceduralModel);

}  // namespace engine
