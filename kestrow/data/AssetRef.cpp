/*
 * Holds one process-wide resolver, created on first use.
 */
#include "kestrow/data/AssetRef.h"

namespace Kestrow {
namespace {
AssetResolver::Fn& Resolver() {
    static AssetResolver::Fn fn;
    return fn;
}
}  // namespace

void AssetResolver::Set(Fn fn) { Resolver() = std::move(fn); }
const AssetResolver::Fn& AssetResolver::Current() { return Resolver(); }

void AssetResolver::Resolve(AssetRef& ref) {
    // An empty std::function throws when called, so without a resolver the handle becomes null.
    ref.handle = (ref.IsSet() && Resolver()) ? Resolver()(ref.kind, ref.name) : nullptr;
}

}  // namespace Kestrow
