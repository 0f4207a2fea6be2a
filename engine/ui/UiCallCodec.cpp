/*
 * Converts a wired call between JSON and UiCall. Reading has two stages: the keys, method and
 * argument are checked at once, while the target component is looked up by a deferred step,
 * because the object it names may not be built yet. A failure in either stage is reported as a
 * FieldError.
 */
#include "engine/ui/UiCallCodec.h"

#include "engine/scene/Object.h"

namespace engine {

void FieldCodec<UiCall>::Read(const Json& j, UiCall& v, LoadContext& ctx) {
    if (!j.is_object())
        throw FieldError("expected {\"component\", \"method\", optional \"target\" and \"arg\"}");
    for (auto& [key, _] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg")
            throw FieldError("unknown key \"" + key + "\"");
    if (!j.contains("component") || !j["component"].is_string())
        throw FieldError("needs \"component\" (a kind name)");
    if (!j.contains("method") || !j["method"].is_string())
        throw FieldError("needs \"method\" (a method name)");
    v.kind = j["component"].get<std::string>();
    v.method = j["method"].get<std::string>();
    // Looked up during the read, so a misspelt kind or method fails here and not at the first
    // click.
    if (!UiMethods::Find(v.kind, v.method))
        throw FieldError("no method " + v.kind + "." + v.method + " can be wired");
    v.arg = std::monostate{};
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        // Integers are tested first because is_number() accepts them too: 3 is stored as int, 3.5
        // as float. A null argument leaves the monostate set above, the same as no argument.
        if (a.is_number_integer())
            v.arg = a.get<int>();
        else if (a.is_number())
            v.arg = a.get<float>();
        else if (a.is_string())
            v.arg = a.get<std::string>();
        else if (!a.is_null())
            throw FieldError("\"arg\" must be a number or a string");
    }
    const std::string path = j.contains("target") ? j["target"].get<std::string>() : ".";
    if (j.contains("target") && !j["target"].is_string())
        throw FieldError("\"target\" must be an object path");
    // The deferred step writes through this address, so the UiCall must not move or die before
    // that step has run.
    UiCall* target = &v;
    const std::string kind = v.kind;
    ctx.deferred.push_back({ctx.object_path, ctx.field,
                            [target, path, kind, &ctx] {
                                Object* o = ctx.ResolvePath(path);
                                if (!o) throw FieldError("no object at \"" + path + "\"");
                                for (auto& c : o->Components())
                                    if (c->TypeName() == kind) {
                                        target->target = c.get();
                                        return;
                                    }
                                throw FieldError("object \"" + path + "\" has no " + kind);
                            },
                            ctx.root});
}

Json FieldCodec<UiCall>::Write(const UiCall& v) {
    Json j{{"component", v.kind}, {"method", v.method}};
    // At most one get_if matches; a call without an argument gets no "arg" key.
    if (auto* i = std::get_if<int>(&v.arg)) j["arg"] = *i;
    if (auto* f = std::get_if<float>(&v.arg)) j["arg"] = *f;
    if (auto* s = std::get_if<std::string>(&v.arg)) j["arg"] = *s;
    return j;
}

}  // namespace engine
