/*
 * Answers the graph's lookups with views and pointers into what a read filled, giving an empty
 * view or nullptr when nothing matches, except for ClassName, which needs a class record.
 */
#include "engine/serial/NrbfGraph.h"

namespace engine::nrbf {

std::string_view Graph::ClassName(uint32_t r) const {
    const ClassMeta& m = Meta(r);
    return bytes_.substr(m.name_pos, m.name_len);
}

const Value* Graph::MemberByName(uint32_t r, std::string_view name) const {
    const Record& rec = records_[r];
    if (rec.kind != Record::Kind::Class) return nullptr;
    const ClassMeta& m = metas_[rec.meta];
    for (uint32_t i = 0; i < rec.count; ++i)
        if (members_[m.first_member + i].name == name) return &values_[rec.first + i];
    return nullptr;
}

std::string_view Graph::ArrayElementClass(uint32_t r) const {
    const Record& rec = records_[r];
    // The reader stores the largest uint32_t in meta for arrays without an element class, so the
    // range check turns those into an empty name.
    if (rec.kind != Record::Kind::Array || rec.meta >= array_classes_.size()) return {};
    return array_classes_[rec.meta];
}

std::string_view Graph::PrimitiveData(uint32_t r) const {
    const Record& rec = records_[r];
    if (rec.kind != Record::Kind::PrimitiveArray) return {};
    return bytes_.substr(rec.first, size_t(rec.count) * PrimitiveSize(rec.primitive));
}

std::string_view Graph::LibraryName(int32_t id) const {
    for (const auto& [lid, name] : libraries_)
        if (lid == id) return name;
    return {};
}

}  // namespace engine::nrbf
