#pragma once
// Component kinds declare their designer fields once; template and scene files set them by
// name. A kind registers with KESTROW_REGISTER_COMPONENT(Type) in its .cpp and may define
//
//   static void Reflect(engine::TypeBuilder& t) { Base::Reflect(t); t.Field("speed", &Type::speed); }
//
// Field types need a FieldCodec: numbers, bool, strings, vectors, colours, rotations (Euler
// degrees), enums (integer values, or names when EnumNames is specialised), std::vector of
// those, Ref<Object> and Ref<Component kind> (paths inside the template, "/" for the scene),
// and TemplateRef. Other layers add codecs for their own types.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {

using Json = nlohmann::json;
class Object;

// Thrown by a codec for a bad value; the loader adds file, object path and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// State of one template or scene load: where we are (for messages) and references to
// resolve once every object of the tree exists.
struct LoadContext {
    std::string file;         // content file being read
    std::string object_path;  // path of the object being filled, for messages
    Object* root = nullptr;   // root of the template being built
    Object* current = nullptr;
    std::vector<Object*> scene_roots;  // roots of the scene being loaded, for "/" paths
    std::string field;                 // field being read, for messages
    struct Deferred {
        std::string object_path, field;
        std::function<void()> fn;
        Object* root = nullptr;            // the template root relative paths start from
        const Component* owner = nullptr;  // whose field it fills, set by the loader
    };
    std::vector<Deferred> deferred;
    std::vector<std::string> errors;
    std::unordered_set<std::string> reported;  // the messages in errors
    std::vector<std::string> building;         // templates being built, outermost first
    // Objects made so far, and where the outermost template being expanded began counting.
    size_t objects = 0;
    size_t expansion_start = 0;
    std::string expansion_name;
    bool expanding = false;
    bool too_large = false;  // a bound was passed: nothing more is built and it is reported once

    // Adds a message; the same message twice (a cycle met at every branch) is kept once.
    void Error(const std::string& field, const std::string& message);
    // Resolves a path: "." the template root, "A/B" below it, "/A/B" from a scene root.
    Object* ResolvePath(const std::string& path) const;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
    std::type_index type = typeid(void);  // the member's type; void for a custom field
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // The kind overrides OnTriggerEnter or OnTriggerExit: physics keeps trigger contacts only
    // where some component would hear them.
    bool hears_triggers = true;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& field) const;
};

template <class E>
struct EnumNames {
    // Specialise with: static constexpr std::pair<E, const char*> values[] = {...};
};

template <class F, class Enable = void>
struct FieldCodec;

class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class F>
    TypeBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<Component, C>);
        info_.fields.push_back(FieldInfo{
            name,
            [member](Component& c, const Json& j, LoadContext& ctx) {
                FieldCodec<F>::Read(j, static_cast<C&>(c).*member, ctx);
            },
            [member](const Component& c) { return FieldCodec<F>::Write(static_cast<const C&>(c).*member); },
            typeid(F)});
        return *this;
    }
    // A field read through custom code (a setter, a derived value).
    TypeBuilder& Custom(const char* name, std::function<void(Component&, const Json&, LoadContext&)> read,
                        std::function<Json(const Component&)> write = {}) {
        info_.fields.push_back(FieldInfo{name, std::move(read), std::move(write)});
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeInfo& Register(std::unique_ptr<TypeInfo> info);
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* FindFor(const Component& c);
    static std::vector<const TypeInfo*> All();
};

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        // Naming the hook through T gives Component's own member unless T or a base overrides it.
        using Hook = void (Component::*)(Collider&);
        info->hears_triggers = !std::is_same_v<decltype(&T::OnTriggerEnter), Hook> ||
                               !std::is_same_v<decltype(&T::OnTriggerExit), Hook>;
        TypeInfo& reg = TypeRegistry::Register(std::move(info));
        if constexpr (requires(TypeBuilder & b) { T::Reflect(b); }) {
            TypeBuilder b(reg);
            T::Reflect(b);
        }
    }
};

#define KESTROW_REGISTER_COMPONENT(T) static const ::engine::ComponentRegistrar<T> kestrow_registrar_##T(#T)
#define KESTROW_REGISTER_COMPONENT_AS(T, NAME) \
    static const ::engine::ComponentRegistrar<T> kestrow_registrar_##NAME(#NAME)

// A template by name, checked when loaded and instantiated on demand.
struct TemplateRef {
    std::string name;
    bool IsValid() const { return !name.empty(); }
    explicit operator bool() const { return IsValid(); }
    bool operator==(const TemplateRef&) const = default;
};

// ---- codecs ----

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, LoadContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static void Read(const Json& j, F& v, LoadContext&) {
        if (!j.is_number_integer()) throw FieldError("expected an integer");
        // get<F> would wrap a value that does not fit.
        bool fits =
            j.is_number_unsigned() ? std::in_range<F>(j.get<uint64_t>()) : std::in_range<F>(j.get<int64_t>());
        if (!fits)
            throw FieldError("out of range: " + j.dump() + " is not within " +
                             std::to_string(std::numeric_limits<F>::min()) + ".." +
                             std::to_string(std::numeric_limits<F>::max()));
        v = j.get<F>();
    }
    static Json Write(const F& v) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void Read(const Json& j, F& v, LoadContext&) {
        if (!j.is_number()) throw FieldError("expected a number");
        // A double beyond the field's range would become infinity.
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
            throw FieldError("out of range: " + j.dump());
        v = static_cast<F>(d);
    }
    static Json Write(const F& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) throw FieldError("expected a string");
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

namespace detail {
// A number that fits a float (FieldError otherwise).
float ReadFloat(const Json& j);
void ReadFloats(const Json& j, float* out, int n, const char* what);
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& v, LoadContext&) { detail::ReadFloats(j, &v.x, 2, "[x, y]"); }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& v, LoadContext&) { detail::ReadFloats(j, &v.x, 3, "[x, y, z]"); }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
    static void Read(const Json& j, Vec4& v, LoadContext&) { detail::ReadFloats(j, &v.x, 4, "[x, y, z, w]"); }
    static Json Write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Quat> {
    // Written as Euler angles in degrees.
    static void Read(const Json& j, Quat& v, LoadContext&) {
        Vec3 e;
        detail::ReadFloats(j, &e.x, 3, "Euler angles [x, y, z]");
        v = math::Euler(e);
    }
    static Json Write(const Quat& v) {
        Vec3 e = math::EulerAngles(v);
        return Json::array({e.x, e.y, e.z});
    }
};
template <>
struct FieldCodec<Color> {
    // [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void Read(const Json& j, Color& v, LoadContext&);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, LoadContext&) {
        if (j.is_number_integer()) {
            using U = std::underlying_type_t<E>;
            bool fits = j.is_number_unsigned() ? std::in_range<U>(j.get<uint64_t>())
                                               : std::in_range<U>(j.get<int64_t>());
            if constexpr (requires { EnumNames<E>::values; }) {
                // A named enumeration takes only the numbers of its names.
                bool named = false;
                for (auto& [e, n] : EnumNames<E>::values) named |= fits && static_cast<U>(e) == j.get<U>();
                if (!named) throw FieldError("unknown value " + j.dump());
            } else if (!fits) {
                throw FieldError("out of range: " + j.dump());
            }
            v = static_cast<E>(j.get<U>());
            return;
        }
        if constexpr (requires { EnumNames<E>::values; }) {
            if (j.is_string()) {
                for (auto& [e, n] : EnumNames<E>::values)
                    if (j.get<std::string>() == n) {
                        v = e;
                        return;
                    }
                throw FieldError("unknown value \"" + j.get<std::string>() + "\"");
            }
        }
        throw FieldError("expected an enumeration value");
    }
    static Json Write(const E& v) {
        if constexpr (requires { EnumNames<E>::values; }) {
            for (auto& [e, n] : EnumNames<E>::values)
                if (e == v) return n;
        }
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::Read(j[i], v[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static void Read(const Json& j, TemplateRef& v, LoadContext& ctx);
    static Json Write(const TemplateRef& v) { return v.name; }
};

namespace detail {
// Resolves "path" or {"object": "path", "component": "Kind"} to an object.
Object* ResolveObjectRef(const Json& j, LoadContext& ctx, std::string* component_kind);
// The first component on o that `matches` (and, when kind is given, has that kind's name).
Component* FindComponentOn(Object* o, const std::function<bool(Component*)>& matches,
                           const std::string& kind);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string() && !j.is_object()) throw FieldError("expected an object path");
        Ref<T>* target = &v;
        // Resolved after the whole tree exists, so references may point forward.
        ctx.deferred.push_back({ctx.object_path, ctx.field,
                                [target, j, &ctx] {
                                    std::string kind;
                                    Object* o = detail::ResolveObjectRef(j, ctx, &kind);
                                    if (!o) throw FieldError("no object at " + j.dump());
                                    if constexpr (std::is_same_v<T, Object>) {
                                        *target = o;
                                    } else {
                                        Component* c = detail::FindComponentOn(
                                            o, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; },
                                            kind);
                                        T* t = dynamic_cast<T*>(c);
                                        if (!t)
                                            throw FieldError("object " + j.dump() + " has no such component");
                                        *target = t;
                                    }
                                },
                                ctx.root});
    }
    static Json Write(const Ref<T>&) { return nullptr; }
};

}  // namespace engine
