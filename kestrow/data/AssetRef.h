#pragma once
#include <functional>
#include <string>

namespace Kestrow {

// What an asset reference of a catalog record points at.
enum class AssetKind { Template, Sprite, Sound, Action };

// A reference from a catalog record to an engine thing (object template, sprite, audio clip,
// action asset). Content names it; the layer that owns that kind of thing turns the name into
// a handle at load through AssetResolver. A name nobody resolved keeps a null handle: it is
// still "set" (IsSet), it just has nothing behind it yet.
struct AssetRef {
    AssetKind kind = AssetKind::Template;
    std::string name;
    const void* handle = nullptr;

    bool IsSet() const { return !name.empty(); }
    // The resolved thing seen as the owner's type, or null.
    template <class T>
    const T* As() const {
        return static_cast<const T*>(handle);
    }
};

// How records reach what the layers above them own (actions). Set once at start-up, in GameSetup::Install.
// Returns the handle for a name, or null when it knows none; it must not throw.
class AssetResolver {
public:
    using Fn = std::function<const void*(AssetKind kind, const std::string& name)>;
    static void Set(Fn fn);
    static const Fn& Current();
    static void Resolve(AssetRef& ref);
};

}  // namespace Kestrow
