// libFuzzer target: the save stream reader on arbitrary bytes, then every accessor over
// whatever graph it accepted.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/serial/NrbfReader.h"
#include "tests/engine/serial/TestSchema.h"

using namespace engine::nrbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first run and then shared by every later input in the process, so the schema
    // must stay constant.
    static const Schema schema = test::SaveSchema();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Graph g;
    Error e;
    if (!Reader::Read(bytes, schema, g, e)) {
        // The offset may equal size, as when input ends too early, but may not pass it. The graph
        // is left alone after a refusal.
        if (e.offset > size) __builtin_trap();
        return 0;
    }
    size_t sum = 0;
    for (uint32_t r = 0; r < g.RecordCount(); ++r) {
        const Record& rec = g.Rec(r);
        if (rec.kind == Record::Kind::Class) {
            sum += g.ClassName(r).size();
            for (uint32_t i = 0; i < g.MemberCount(r); ++i) {
                const MemberMeta& m = g.MemberInfo(r, i);
                const Value* v = g.Member(r, m.name, i);
                // A name taken from MemberInfo must be found again by Member on the same record.
                if (!v) __builtin_trap();
                // Char and Decimal are primitives whose value is still read as text, so they go
                // through Text like strings.
                if (v->kind == Value::Kind::String ||
                    (v->kind == Value::Kind::Primitive &&
                     (v->primitive == PrimitiveType::Char || v->primitive == PrimitiveType::Decimal)))
                    sum += g.Text(*v).size();
                uint32_t t;
                // The comparison runs only when Target returns true, so an unset t is not read.
                if (g.Target(*v, t) && t >= g.RecordCount()) __builtin_trap();
            }
        } else if (rec.kind == Record::Kind::Array) {
            sum += g.ArrayElementClass(r).size();
            for (uint32_t i = 0; i < g.EntryCount(r); ++i) {
                const Value& v = g.EntryValue(r, i);
                if (v.kind == Value::Kind::String) sum += g.Text(v).size();
                uint32_t t;
                if (g.Target(v, t) && t >= g.RecordCount()) __builtin_trap();
            }
        } else if (rec.kind == Record::Kind::PrimitiveArray) {
            sum += g.PrimitiveData(r).size();
        } else {
            sum += g.StringText(r).size();
        }
    }
    // This also rules out an accepted graph with no records, since 0 >= 0 traps.
    if (g.Root() >= g.RecordCount()) __builtin_trap();
    // Putting sum in the result gives the accessor calls a use. The value is 0 unless sum equals
    // the largest size_t.
    return sum == size_t(-1);
}
