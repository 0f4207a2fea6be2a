/*
 * Exposes a template's clearances and edge rule to reflection, so that content can set them by
 * field name.
 */
#include "kestrow/world/gen/WorldGenObject.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(WorldGenObject);

void WorldGenObject::Reflect(engine::TypeBuilder& t) {
    t.Field("size", &WorldGenObject::size)
        .Field("size_group", &WorldGenObject::size_group)
        .Field("edge_type", &WorldGenObject::type)  // "type" names the component kind
        .Field("edge_dist", &WorldGenObject::edge_dist);
}

}  // namespace Kestrow
