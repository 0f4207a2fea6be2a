#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// One piece of a composite model, posed relative to its parent part (-1: the model root).
// The animator moves parts by name.
struct ModelPart {
    std::string name;
    int parent = -1;
    Vec3 position{0, 0, 0};
    Quat rotation = math::kIdentity;
    Vec3 scale{1, 1, 1};
    MeshPtr mesh;      // may be null (a pivot)
    int material = 0;  // index into Model::materials
};

// A composite low-poly model. Part meshes are shared between models of one kind, so a
// herd draws as a few instanced batches.
struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    std::vector<MaterialPtr> materials;

    int Find(const std::string& part) const;
    // Part's pose relative to the model root.
    Mat4 PartMatrix(int index) const;
    // All parts in their rest pose merged into one mesh with one sub-mesh per material.
    MeshPtr Bake(const std::string& name) const;
};

// Procedural builders of the game's shapes. The same seed gives the same shape.
namespace models {

enum class TreeKind : int { Pine = 0, Round = 1, Birch = 2 };
// Coloured by vertex colours: draw with a white material.
MeshPtr Tree(TreeKind kind, uint32_t seed = 1);
MeshPtr Rock(uint32_t seed = 1);
MeshPtr Bush(uint32_t seed = 1);

struct AnimalLook {
    Color fur{0.62f, 0.45f, 0.30f, 1};
    Color detail{0.35f, 0.25f, 0.18f, 1};
    Vec3 body{0.5f, 0.45f, 0.9f};  // body box size
    float leg_length = 0.45f;
    float head_size = 0.38f;
    bool tail = true;
    bool ears = true;
};
// Parts: body, head, leg_fl, leg_fr, leg_bl, leg_br, tail. Faces +z. `kind` names the shape:
// every model of one kind shares the part meshes of the first one built (coats may differ).
Model Animal(const AnimalLook& look = {}, const std::string& kind = "animal");
// Parts: body, head, arm_l, arm_r, leg_l, leg_r. About 1.8 units tall, faces +z.
Model Person(Color shirt = {0.25f, 0.45f, 0.75f, 1}, Color pants = {0.3f, 0.27f, 0.22f, 1},
             Color skin = {0.93f, 0.76f, 0.62f, 1});
// Parts: body, head, wing_l, wing_r, tail.
Model Bird(Color feathers = {0.85f, 0.3f, 0.2f, 1});

}  // namespace models
}  // namespace engine
