// Writes the saved game in the order a .NET BinaryFormatter walks the same objects (breadth
// first, members in saved order), so equal games give equal bytes on both sides.

#include <vector>

#include "engine/serial/ChunkPipe.h"
#include "engine/serial/NrbfWriter.h"
#include "kestrow/save/SaveFormat.h"
#include "kestrow/save/SaveFormatTypes.h"

namespace Kestrow {

namespace {

using engine::nrbf::MemberDef;
using engine::nrbf::MemberType;
using engine::nrbf::PrimitiveType;
using engine::nrbf::Writer;
namespace names = engine::nrbf::names;
using namespace saveformat;

// One counter serves all tags, so the numbers run 0, 1, 2 without gaps and can index a single
// vector.
int NextSlot() {
    static int next = 0;
    return next++;
}
// Each tag type gets its own static, which calls NextSlot once, on first use. The first two tags
// asked for get 0 and 1 and keep them until the process ends.
template <class Tag>
int SlotOf() {
    static const int slot = NextSlot();
    return slot;
}
template <class T>
struct RecordTag {};
template <class K, class V, bool Full>
struct DictTag {};
template <class K, class V>
struct PairTag {};
template <class K>
struct ComparerTag {};

// Stands for the comparer of key type K by its address alone; the char is never read. Maps with
// the same K pass the same pointer to SharedObjectId and so refer to one comparer object.
template <class K>
const void* ComparerKey() {
    static const char key = 0;
    return &key;
}

// Walks the objects with a queue instead of recursion: a record or map found in a field is written
// as a reference and queued, while plain values, enumerations and structs go straight into the
// stream. The queue holds bare pointers into the PlayerData, so the data must stay alive and
// unchanged until Write returns.
class SaveWriter {
public:
    SaveWriter() { lib_ = w_.Library(SaveFormat::kLibraryName); }

    void SetSink(Writer::Sink sink, size_t chunk) { w_.SetSink(std::move(sink), chunk); }
    bool SinkFailed() const { return w_.SinkFailed(); }

    std::string_view Write(const PlayerData& data) {
        w_.Reset();
        queue_.clear();
        int32_t root = w_.Begin();
        Queue<PlayerData>(&SaveWriter::WriteRecord<PlayerData>, &data, root);
        // The queue grows while it is walked, so its size is read again on each pass. Take a root
        // with maps A and B, both with buckets and the same key type: the order is root, A, B,
        // their comparer, A's pairs, B's pairs.
        for (size_t i = 0; i < queue_.size(); ++i) {
            // A copy, because the call can push to queue_ and move its storage.
            Pending p = queue_[i];
            (this->*p.fn)(p.obj, p.id);
        }
        return w_.End();
    }

private:
    using Fn = void (SaveWriter::*)(const void*, int32_t);
    struct Pending {
        // Must be the instantiation for the type behind obj, since it casts the void pointer back
        // without a check.
        Fn fn;
        const void* obj;
        int32_t id;
    };

    template <class T>
    void Queue(Fn fn, const T* obj, int32_t id) {
        queue_.push_back({fn, obj, id});
    }

    // The reference holds only until the next Slot call, which may resize the vector, so the
    // layout methods store a new layout before another is asked for.
    Writer::Layout& Slot(int slot) {
        if (slot >= static_cast<int>(layouts_.size())) layouts_.resize(slot + 1, kNone);
        return layouts_[slot];
    }
    static constexpr Writer::Layout kNone = ~Writer::Layout{0};

    // Layout of a record, value type or enumeration.
    template <class T>
    Writer::Layout RecordLayout() {
        Writer::Layout& l = Slot(SlotOf<RecordTag<T>>());
        if (l != kNone) return l;
        std::vector<MemberDef> defs;
        if constexpr (Info<T>::kind == Kind::Enum) {
            defs.push_back({"value__", MemberType::Prim(PrimitiveType::Int32)});
        } else {
            // Only the types of the sample's fields are used. WriteRecord and Value later make the
            // same Visit, which keeps declared members and written values in one order.
            T sample{};
            auto collect = [&](const char* name, auto& field) {
                defs.push_back({name, MemberTypeOf<std::decay_t<decltype(field)>>(lib_, false)});
            };
            Fields<T>::Visit(collect, sample);
        }
        l = w_.DefineClass(Info<T>::name, lib_, defs);
        return l;
    }

    template <class K>
    std::string ComparerName() {
        if constexpr (Info<K>::kind == Kind::Enum)
            return names::EnumComparer(Qualified<K>());
        else
            return names::GenericComparer(Qualified<K>());
    }

    template <class K, class V>
    std::string PairName() {
        return names::KeyValuePair(Qualified<K>(), Qualified<V>());
    }

    template <class K, class V>
    Writer::Layout DictLayout(bool full) {
        // A class definition fixes its member list, so maps with and without pairs need a layout
        // and a slot each. The member order below has to match the writes in WriteDictionary.
        Writer::Layout& l = Slot(full ? SlotOf<DictTag<K, V, true>>() : SlotOf<DictTag<K, V, false>>());
        if (l != kNone) return l;
        std::vector<MemberDef> defs = {{"Version", MemberType::Prim(PrimitiveType::Int32)},
                                       {"Comparer", MemberType::System(ComparerName<K>())},
                                       {"HashSize", MemberType::Prim(PrimitiveType::Int32)}};
        if (full) defs.push_back({"KeyValuePairs", MemberType::System(PairName<K, V>() + "[]")});
        l = w_.DefineClass(DictionaryName<K, V>(), Writer::kSystem, defs);
        return l;
    }

    template <class K, class V>
    Writer::Layout PairLayout() {
        Writer::Layout& l = Slot(SlotOf<PairTag<K, V>>());
        if (l != kNone) return l;
        MemberDef defs[] = {{"key", MemberTypeOf<K>(lib_, false)}, {"value", MemberTypeOf<V>(lib_, false)}};
        l = w_.DefineClass(PairName<K, V>(), Writer::kSystem, defs);
        return l;
    }

    template <class K>
    Writer::Layout ComparerLayout() {
        Writer::Layout& l = Slot(SlotOf<ComparerTag<K>>());
        if (l == kNone) l = w_.DefineClass(ComparerName<K>(), Writer::kSystem, {});
        return l;
    }

    // One member value or pair half.
    template <class T>
    void Value(const T& v) {
        constexpr Kind k = Info<T>::kind;
        if constexpr (k == Kind::Int32) {
            w_.Int32(v);
        } else if constexpr (k == Kind::Single) {
            w_.Single(v);
        } else if constexpr (k == Kind::Boolean) {
            w_.Boolean(v);
        } else if constexpr (k == Kind::DateTime) {
            w_.DateTime(engine::nrbf::PackDateTime(v.ticks, engine::nrbf::DateTimeKind(v.kind)));
        } else if constexpr (k == Kind::String) {
            w_.String(v);
        } else if constexpr (k == Kind::Enum) {
            // An enumeration is an inline object with value__ as its single member, hence
            // BeginInline before the number.
            w_.BeginInline(RecordLayout<T>());
            w_.Int32(static_cast<int32_t>(v));
        } else if constexpr (k == Kind::Struct) {
            w_.BeginInline(RecordLayout<T>());
            auto put = [&](const char*, const auto& field) { Value(field); };
            Fields<T>::Visit(put, v);
        } else if constexpr (k == Kind::Record) {
            // Records are held by pointer in maps; WritePairs leaves out the empty ones.
            using R = typename Pointee<T>::type;
            const R* record;
            if constexpr (Pointee<T>::pointer)
                record = v.get();
            else
                record = &v;
            // The id is given out with the reference, ahead of the object itself, which follows
            // when the queue reaches it.
            int32_t id = w_.NewObjectId();
            Queue<R>(&SaveWriter::WriteRecord<R>, record, id);
            w_.Reference(id);
        } else {
            using K = typename Info<T>::Key;
            using V = typename Info<T>::Value;
            int32_t id = w_.NewObjectId();
            Queue<T>(&SaveWriter::WriteDictionary<K, V>, &v, id);
            w_.Reference(id);
        }
    }

    template <class T>
    void WriteRecord(const void* p, int32_t id) {
        const T& o = *static_cast<const T*>(p);
        w_.BeginObject(RecordLayout<T>(), id);
        auto put = [&](const char*, const auto& field) { Value(field); };
        Fields<T>::Visit(put, o);
    }

    template <class K, class V>
    void WriteDictionary(const void* p, int32_t id) {
        const auto& d = *static_cast<const engine::DotNetDictionary<K, V>*>(p);
        // A map that never held an entry has no bucket array and no pair member.
        bool full = d.HashSize() != 0;
        w_.BeginObject(DictLayout<K, V>(full), id);
        w_.Int32(d.Version());
        bool is_new = false;
        int32_t comparer = w_.SharedObjectId(ComparerKey<K>(), is_new);
        // Only the first map of a key type queues the comparer. It has no fields to read, so its
        // object pointer is null.
        if (is_new) Queue<char>(&SaveWriter::WriteComparer<K>, nullptr, comparer);
        w_.Reference(comparer);
        w_.Int32(d.HashSize());
        if (!full) return;
        int32_t pairs = w_.NewObjectId();
        Queue(&SaveWriter::WritePairs<K, V>, &d, pairs);
        w_.Reference(pairs);
    }

    template <class K>
    void WriteComparer(const void*, int32_t id) {
        w_.BeginObject(ComparerLayout<K>(), id);
    }

    // An entry without its record (an empty slot) is no entry: nothing is written for it, so
    // every reader sees the same map.
    template <class V>
    static bool Present(const V& value) {
        if constexpr (Info<V>::kind == Kind::Record && Pointee<V>::pointer)
            return value != nullptr;
        else
            return true;
    }

    template <class K, class V>
    void WritePairs(const void* p, int32_t id) {
        const auto& d = *static_cast<const engine::DotNetDictionary<K, V>*>(p);
        // The array's length goes out before its elements, so null records are subtracted first:
        // three entries with one null give a count of 2, and the loop below has to skip that same
        // entry.
        int32_t count = d.Count();
        if constexpr (Info<V>::kind == Kind::Record && Pointee<V>::pointer)
            for (const auto& entry : d) count -= !Present(entry.second);
        w_.BeginBinaryArray(id, count, MemberType::System(PairName<K, V>()));
        // Held as a copy, since Value can define further layouts inside the loop and resize
        // layouts_.
        Writer::Layout pair = PairLayout<K, V>();
        for (const auto& [key, value] : d) {
            if (!Present(value)) continue;
            w_.BeginInline(pair);
            Value(key);
            Value(value);
        }
    }

    Writer w_;
    Writer::LibraryHandle lib_ = 0;
    std::vector<Pending> queue_;
    std::vector<Writer::Layout> layouts_;
};

}  // namespace

namespace {
// One writer for the game's main thread keeps its buffer and layouts between saves.
SaveWriter& TheWriter() {
    static SaveWriter writer;
    return writer;
}
}  // namespace

std::string_view SaveFormat::Write(const PlayerData& data) {
    // Without a sink the stream stays in the buffer. The next save uses the same writer, so the
    // returned view has to be used up before then.
    TheWriter().SetSink(nullptr, 0);
    return TheWriter().Write(data);
}

bool SaveFormat::WriteTo(const PlayerData& data, const std::function<bool(std::string_view)>& sink,
                         size_t chunk) {
    // The sink runs on the pipe's thread, so the file is written while the next chunk is made.
    SaveWriter& w = TheWriter();
    engine::nrbf::ChunkPipe pipe(sink, chunk);
    w.SetSink([&pipe](std::string_view bytes) { return pipe.Push(bytes); }, chunk);
    // Declared after pipe and so destroyed before it: the writer lets go of the lambda that refers
    // to pipe on every way out, exceptions included.
    struct Unhook {
        SaveWriter& w;
        ~Unhook() { w.SetSink(nullptr, 0); }
    } unhook{w};
    w.Write(data);
    bool ok = !w.SinkFailed();
    // Finish stands first so that it runs even if the writer has already failed; the other order
    // would skip it.
    return pipe.Finish() && ok;
}

}  // namespace Kestrow
