/*
 * Turns a read graph into either comparable text or a freshly serialized stream. Dumper walks
 * depth first, with Object and Val calling each other and appending to one string. Copier works
 * from a queue: it writes a record, gives ids to the records it references and queues the new
 * ones, while inline objects are written in place by recursion. Both hold the graph by reference,
 * so it must outlive them.
 */
#pragma once

// Test helpers over a read graph: a canonical text dump (the interop program prints the
// same form from the objects Mono built) and a copy that writes the graph back out the way
// BinaryFormatter walks it.

#include <cinttypes>
#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfNames.h"
#include "engine/serial/NrbfWriter.h"

namespace engine::nrbf::test {

// null | i<int> | f<bits hex> | b0/b1 | t<raw datetime> | s<bytes>:<text> | e<int> |
// {key=value,...} for dictionaries | Class(member:value;...) for other classes.
class Dumper {
public:
    explicit Dumper(const Graph& g) : g_(g) {}

    std::string Root() {
        std::string out;
        Object(g_.Root(), out);
        return out;
    }

    void Val(const Value& v, std::string& out) {
        char buf[64];
        switch (v.kind) {
            case Value::Kind::Null:
                out += "null";
                return;
            case Value::Kind::String: {
                std::string_view t = g_.Text(v);
                // The byte count in front keeps strings unambiguous even when the text itself
                // holds ";" or "}".
                out += "s" + std::to_string(t.size()) + ":";
                out += t;
                return;
            }
            case Value::Kind::Primitive:
                switch (v.primitive) {
                    case PrimitiveType::Int32:
                        out += "i" + std::to_string(v.Raw<int32_t>());
                        return;
                    case PrimitiveType::Single:
                        // Prints the bit pattern, so a comparison is exact and free of decimal
                        // rounding: 1.0f gives f3f800000.
                        std::snprintf(buf, sizeof buf, "f%08x", v.Raw<uint32_t>());
                        out += buf;
                        return;
                    case PrimitiveType::Boolean:
                        out += v.Raw<uint8_t>() ? "b1" : "b0";
                        return;
                    case PrimitiveType::DateTime:
                        out += "t" + std::to_string(v.Raw<uint64_t>());
                        return;
                    default:
                        std::snprintf(buf, sizeof buf, "p%d:%016" PRIx64, int(v.primitive),
                                      v.Raw<uint64_t>());
                        out += buf;
                        return;
                }
            case Value::Kind::Object:
            case Value::Kind::Reference:
                // Both kinds are followed the same way, so the dump does not tell an inline object
                // from a referenced one. Nothing marks visited records: a shared object is printed
                // in full each time it is met, and the walked members must not loop back.
                Object(v.ref.record, out);
                return;
            case Value::Kind::NullRun:
                out += "nulls" + std::to_string(v.count);
                return;
        }
    }

    void Object(uint32_t r, std::string& out) {
        // Arrays are not expanded here; their entries are read only for the pairs of a dictionary.
        if (!g_.IsClass(r)) {
            out += "array";
            return;
        }
        // The entry may be null; such a class, like one that is neither enum nor dictionary, falls
        // through to the named member list at the end.
        const Schema::Entry* e = g_.Entry(r);
        if (e && e->kind == Schema::Kind::Enum) {
            out += "e" + std::to_string(g_.MemberValue(r, 0).Raw<int32_t>());
            return;
        }
        if (e && e->kind == Schema::Kind::Dictionary) {
            out += "{";
            const Value* pairs = g_.Member(r, "KeyValuePairs", 3);
            uint32_t arr;
            // A dictionary whose pairs are missing or do not lead to a record prints as {}.
            if (pairs && g_.Target(*pairs, arr)) {
                for (uint32_t i = 0; i < g_.EntryCount(arr); ++i) {
                    uint32_t pr;
                    if (!g_.Target(g_.EntryValue(arr, i), pr)) continue;
                    if (i) out += ",";
                    Val(*g_.Member(pr, "key", 0), out);
                    out += "=";
                    Val(*g_.Member(pr, "value", 1), out);
                }
            }
            out += "}";
            return;
        }
        std::string name;
        names::Canonical(g_.ClassName(r), name);
        out += name + "(";
        for (uint32_t i = 0; i < g_.MemberCount(r); ++i) {
            out += g_.MemberInfo(r, i).name;
            out += ":";
            Val(g_.MemberValue(r, i), out);
            out += ";";
        }
        out += ")";
    }

private:
    const Graph& g_;
};

// Writes a graph back out in BinaryFormatter's order (breadth first, member order).
class Copier {
public:
    explicit Copier(const Graph& g) : g_(g) {}

    std::string Copy() {
        std::map<uint32_t, int32_t> ids;
        int32_t root = w_.Begin();
        queue_.push_back({g_.Root(), root});
        // Referenced records join the back of the queue while the front one is being written: if
        // the root refers to A and B, and A to C, the order is root, A, B, C.
        while (!queue_.empty()) {
            auto [r, id] = queue_.front();
            queue_.pop_front();
            const Record& rec = g_.Rec(r);
            if (rec.kind == Record::Kind::Class) {
                w_.BeginObject(LayoutOf(r), id);
                Members(r);
            } else if (rec.kind == Record::Kind::Array) {
                MemberType t;
                t.type = rec.element;
                t.primitive = rec.primitive;
                t.class_name = std::string(g_.ArrayElementClass(r));
                if (t.type == BinaryType::Class) t.library = w_.Library(LibraryOfClass(r));
                w_.BeginBinaryArray(id, static_cast<int32_t>(rec.length), t);
                for (uint32_t i = 0; i < g_.EntryCount(r); ++i) Val(g_.EntryValue(r, i));
            }
        }
        return std::string(w_.End());
    }

private:
    std::string_view LibraryOfClass(uint32_t) {
        // Saves name one game library; any library record will do for element types.
        return g_.LibraryName(2).empty() ? std::string_view("Kestrow") : g_.LibraryName(2);
    }

    // Defines a class with the writer once per metadata record and reuses that layout for later
    // objects that share it.
    Writer::Layout LayoutOf(uint32_t r) {
        uint32_t meta = g_.Rec(r).meta;
        auto it = layouts_.find(meta);
        if (it != layouts_.end()) return it->second;
        std::vector<MemberDef> defs;
        for (uint32_t i = 0; i < g_.MemberCount(r); ++i) {
            const MemberMeta& m = g_.MemberInfo(r, i);
            MemberDef d;
            d.name = std::string(m.name);
            d.type.type = m.type;
            d.type.primitive = m.primitive;
            d.type.class_name = std::string(m.class_name);
            if (m.type == BinaryType::Class) d.type.library = w_.Library(g_.LibraryName(m.library));
            defs.push_back(std::move(d));
        }
        const ClassMeta& cm = g_.Meta(r);
        // A library number of 0 stands for a system class, so no library name is looked up for it.
        Writer::LibraryHandle lib = cm.library ? w_.Library(g_.LibraryName(cm.library)) : Writer::kSystem;
        Writer::Layout l = w_.DefineClass(g_.ClassName(r), lib, defs);
        layouts_[meta] = l;
        return l;
    }

    void Members(uint32_t r) {
        for (uint32_t i = 0; i < g_.MemberCount(r); ++i) Val(g_.MemberValue(r, i));
    }

    void Val(const Value& v) {
        switch (v.kind) {
            case Value::Kind::Null:
                w_.Null();
                break;
            case Value::Kind::NullRun:
                w_.Nulls(static_cast<int32_t>(v.count));
                break;
            case Value::Kind::String:
                w_.String(g_.Text(v));
                break;
            case Value::Kind::Primitive:
                // Hands over just the leading bytes of the stored bits, four for an Int32. On a
                // little-endian machine these are the low bytes in the order the format stores
                // them.
                w_.RawPrimitive(
                    std::string_view(reinterpret_cast<const char*>(&v.bits), PrimitiveSize(v.primitive)));
                break;
            case Value::Kind::Reference: {
                bool is_new = false;
                // The record's address serves as its identity: the first reference gets a new id
                // and queues the record, and later ones get the same id back and write the
                // reference alone.
                int32_t id = w_.SharedObjectId(&g_.Rec(v.ref.record), is_new);
                if (is_new) queue_.push_back({v.ref.record, id});
                w_.Reference(id);
                break;
            }
            case Value::Kind::Object:
                // An inline object is not queued and goes straight into its parent, so its members
                // have to follow at once, before the parent's next member.
                w_.BeginInline(LayoutOf(v.ref.record));
                Members(v.ref.record);
                break;
        }
    }

    const Graph& g_;
    Writer w_;
    std::map<uint32_t, Writer::Layout> layouts_;
    // Record indexes still to be written, each paired with the id it must be written under.
    std::deque<std::pair<uint32_t, int32_t>> queue_;
};

}  // namespace engine::nrbf::test
