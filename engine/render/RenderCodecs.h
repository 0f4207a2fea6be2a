/*
 * Converts mesh, material and blend mode fields between JSON and C++ values. Reading passes the
 * JSON to RenderAssets and rethrows its std::runtime_error as a FieldError; writing gives only the
 * asset's name, so an inline description does not come back out.
 */
#pragma once
// Template fields of meshes and materials (see RenderAssets for the forms).
#include "engine/render/RenderAssets.h"
#include "engine/scene/Reflection.h"

namespace engine {

template <>
struct FieldCodec<MeshPtr> {
    static void Read(const Json& j, MeshPtr& v, LoadContext&) {
        // JSON null clears the pointer, matching Write, which gives null for an empty one.
        if (j.is_null()) {
            v.reset();
            return;
        }
        try {
            v = RenderAssets::Mesh(j);
        } catch (const std::runtime_error& e) {
            throw FieldError(e.what());
        }
    }
    static Json Write(const MeshPtr& v) { return v ? Json(v->name) : Json(); }
};

template <>
struct FieldCodec<MaterialPtr> {
    static void Read(const Json& j, MaterialPtr& v, LoadContext&) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        // v is assigned only after the lookup returns, so a failed read leaves the old material in
        // place.
        try {
            v = RenderAssets::Material(j);
        } catch (const std::runtime_error& e) {
            throw FieldError(e.what());
        }
    }
    static Json Write(const MaterialPtr& v) { return v ? Json(v->name) : Json(); }
};

template <>
struct EnumNames<BlendMode> {
    static constexpr std::pair<BlendMode, const char*> values[] = {{BlendMode::Opaque, "Opaque"},
                                                                   {BlendMode::Cutout, "Cutout"},
                                                                   {BlendMode::Fade, "Fade"},
                                                                   {BlendMode::Transparent, "Transparent"}};
};

}  // namespace engine
