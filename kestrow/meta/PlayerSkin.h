#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

// Dresses the procedural person it sits beside in the skin in use: shirt and trousers
// coloured, and the skin's headwear on the head.
class PlayerSkin : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    // Dresses the model in skin id (the first skin for an id not offered).
    void Apply(int id);
    int Applied() const { return applied_; }
    // The first player's look, as drawn: {"id", "shirt", "pants", "wear"}; null without one.
    static nlohmann::json Describe();
    // The mesh of a worn piece ("hat" or "cap"), resting on the top of the head.
    static engine::MeshPtr WearMesh(const std::string& kind);

private:
    int applied_ = -1;
    engine::Ref<engine::Object> wear_;
};

// Shows at most one of up to four wearables, chosen by the settings key "CurrentWearNum".
class WearEquip : public engine::Component {
public:
    static constexpr const char* kKey = "CurrentWearNum";
    std::vector<engine::Ref<engine::Object>> wears;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override { Init(); }
    void Init();
};
