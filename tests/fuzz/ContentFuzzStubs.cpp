// The content readers without a font and without the game's own component kinds. A fuzz-only
// kind carries a field of every engine codec, so a fuzzed node can reach each of them.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiFont.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTextLayout.h"

namespace engine {

// No face is installed: text is read and kept, never laid out.
UiFont* UiFont::Default() { return nullptr; }
// Leaves the layout as it was constructed, so code that builds and then reads one sees no new
// lines or glyphs.
void UiTextLayout::Build(UiFont&, std::string_view, const UiTextStyle&, Vec2, float) {}

}  // namespace engine

namespace {

enum class FuzzMode { Off, Slow, Fast };
// Has no EnumNames, unlike FuzzMode, so enum fields with and without names are both covered.
enum class FuzzCount : int { Zero, One, Two };

}  // namespace

// Must stand outside the unnamed namespace, because a specialization has to be declared in a
// namespace enclosing engine, and ahead of Fields, whose Reflect uses FuzzMode.
template <>
struct engine::EnumNames<FuzzMode> {
    static constexpr std::pair<FuzzMode, const char*> values[] = {
        {FuzzMode::Off, "off"}, {FuzzMode::Slow, "slow"}, {FuzzMode::Fast, "fast"}};
};

namespace {

// A new codec needs both a member here and an entry in Reflect; a member alone is never reached
// from a file.
class Fields : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    // The integer widths differ on purpose of range: 300 fits count but not small, and 2^40 fits
    // wide but not count.
    uint8_t small = 0;
    int64_t wide = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    engine::Vec2 size{0};
    engine::Vec3 offset{0};
    engine::Vec4 box{0};
    // Starts as the identity because an all-zero quaternion is not a rotation.
    engine::Quat turn = engine::math::kIdentity;
    engine::Color tint;
    FuzzMode mode = FuzzMode::Off;
    FuzzCount amount = FuzzCount::Zero;
    std::vector<float> weights;
    std::vector<std::string> names;
    std::vector<engine::Vec3> points;
    std::vector<FuzzMode> modes;
    // References cover a whole object, this same component kind and an engine component. With
    // peer, fuzzed nodes can point at each other in a cycle.
    engine::Ref<engine::Object> target;
    engine::Ref<Fields> peer;
    engine::Ref<engine::UiRect> rect;
    std::vector<engine::Ref<engine::Object>> targets;
    std::vector<engine::Ref<Fields>> peers;
    engine::TemplateRef spawn;
    std::vector<engine::TemplateRef> spawns;
    float clamped = 0;

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("flag", &Fields::flag)
            .Field("count", &Fields::count)
            .Field("small", &Fields::small)
            .Field("wide", &Fields::wide)
            .Field("speed", &Fields::speed)
            .Field("precise", &Fields::precise)
            .Field("label", &Fields::label)
            .Field("size", &Fields::size)
            .Field("offset", &Fields::offset)
            .Field("box", &Fields::box)
            .Field("turn", &Fields::turn)
            .Field("tint", &Fields::tint)
            .Field("mode", &Fields::mode)
            .Field("amount", &Fields::amount)
            .Field("weights", &Fields::weights)
            .Field("names", &Fields::names)
            .Field("points", &Fields::points)
            .Field("modes", &Fields::modes)
            .Field("target", &Fields::target)
            .Field("peer", &Fields::peer)
            .Field("rect", &Fields::rect)
            .Field("targets", &Fields::targets)
            .Field("peers", &Fields::peers)
            .Field("spawn", &Fields::spawn)
            .Field("spawns", &Fields::spawns)
            .Custom("clamped", [](engine::Component& c, const engine::Json& j, engine::LoadContext& ctx) {
                // The cast holds because this callback is registered only by Fields, for its own
                // type.
                auto& f = static_cast<Fields&>(c);
                engine::FieldCodec<float>::Read(j, f.clamped, ctx);
                // Despite the field's name, a value outside the range is refused, not clamped: 0
                // and 1 pass, 1.5 throws. The read above has already stored it by then.
                if (f.clamped < 0 || f.clamped > 1) throw engine::FieldError("expected 0..1");
            });
    }
};
// Makes the kind known to the content readers; without it no node could create a Fields.
KESTROW_REGISTER_COMPONENT(Fields);

}  // namespace
