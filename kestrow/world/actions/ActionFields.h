#pragma once
// Designer fields of action classes, read from their records in content/data/actions.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LootData.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/actions/ActionReferences.h"

namespace Kestrow {

template <class T>
struct CatalogIdLookup;
template <>
struct CatalogIdLookup<ItemData> {
    static constexpr const char* noun = "item";
    static const ItemData* Find(std::string_view id) { return ItemData::Get(id); }
};
template <>
struct CatalogIdLookup<GroupData> {
    static constexpr const char* noun = "group";
    static const GroupData* Find(std::string_view id) { return CatalogStore::FindGroup(id); }
};
template <>
struct CatalogIdLookup<CraftData> {
    static constexpr const char* noun = "craft record";
    static const CraftData* Find(std::string_view id) { return CraftData::Get(id); }
};

// A catalog record named by an action. Actions are read while the catalog itself is being
// read (an item's action list pulls them in), so the name is kept and looked up on use: a
// reloaded catalog is always the one answered.
template <class T>
class CatalogId {
public:
    std::string id;

    const T* Get() const { return id.empty() ? nullptr : CatalogIdLookup<T>::Find(id); }
    bool IsSet() const { return !id.empty(); }
};

// One entry of an opened parcel: a plain item gained once, or a loot roll.
struct ActionLootEntry {
    CatalogId<ItemData> item;
    int quantity = 1;
    float probability = 1;
    bool is_loot = false;  // false: the item is gained once, no roll
};

// Builds the field reader of one action class. Every reader checks the value's type and throws
// with the expected form, which the library reports with the file, record and field.
template <class A>
class ActionFields {
public:
    using Json = nlohmann::json;

    ActionFields& Float(const std::string& name, float A::*field) {
        return Add(name, [field](A& a, const Json& v) {
            if (!v.is_number()) throw std::runtime_error("expected a number");
            a.*field = v.get<float>();
        });
    }
    ActionFields& Int(const std::string& name, int A::*field) {
        return Add(name, [field](A& a, const Json& v) {
            if (!v.is_number_integer()) throw std::runtime_error("expected a whole number");
            a.*field = v.get<int>();
        });
    }
    ActionFields& Bool(const std::string& name, bool A::*field) {
        return Add(name, [field](A& a, const Json& v) {
            if (!v.is_boolean()) throw std::runtime_error("expected true or false");
            a.*field = v.get<bool>();
        });
    }
    ActionFields& String(const std::string& name, std::string A::*field) {
        return Add(name, [field](A& a, const Json& v) {
            if (!v.is_string()) throw std::runtime_error("expected a string");
            a.*field = v.get<std::string>();
        });
    }
    template <class T>
    ActionFields& Id(const std::string& name, CatalogId<T> A::*field) {
        return Add(name, [name, field](A& a, const Json& v) {
            (a.*field).id = ReadId<T>(v);
            Note<T>(a, name, (a.*field).id);
        });
    }
    template <class T>
    ActionFields& Ids(const std::string& name, std::vector<CatalogId<T>> A::*field) {
        return Add(name, [name, field](A& a, const Json& v) {
            if (!v.is_array())
                throw std::runtime_error(std::string("expected a list of ") + CatalogIdLookup<T>::noun +
                                         " ids");
            (a.*field).clear();
            for (const Json& e : v) {
                (a.*field).push_back(CatalogId<T>{ReadId<T>(e)});
                Note<T>(a, name, (a.*field).back().id);
            }
        });
    }
    // A list whose entries are an item id (gained once), a loot record's name, or an inline
    // loot entry {"item", "quantity", "probability"}.
    ActionFields& Loot(const std::string& name, std::vector<ActionLootEntry> A::*field) {
        return Add(name, [name, field](A& a, const Json& v) {
            if (!v.is_array()) throw std::runtime_error("expected a list of items or loot entries");
            (a.*field).clear();
            for (const Json& e : v) {
                (a.*field).push_back(ReadLoot(e));
                const ActionLootEntry& entry = (a.*field).back();
                if (entry.is_loot)
                    Note<ItemData>(a, name, entry.item.id);
                else
                    ActionReferences::Note(
                        &a, {name, "item or loot record", entry.item.id, [](std::string_view id) {
                                 return ItemData::Get(id) || CatalogStore::FindLoot(id);
                             }});
            }
        });
    }

    ActionLibrary::FieldReader Reader() const {
        auto readers = readers_;
        return [readers](SAction& action, const std::string& field, const Json& value) {
            auto it = readers.find(field);
            auto* a = dynamic_cast<A*>(&action);
            if (it == readers.end() || !a) return false;
            it->second(*a, value);
            return true;
        };
    }

private:
    ActionFields& Add(const std::string& name, std::function<void(A&, const Json&)> reader) {
        readers_[name] = std::move(reader);
        return *this;
    }
    template <class T>
    static void Note(const A& a, const std::string& field, const std::string& id) {
        ActionReferences::Note(&a, {field, CatalogIdLookup<T>::noun, id, [](std::string_view key) {
                                        return CatalogIdLookup<T>::Find(key) != nullptr;
                                    }});
    }
    template <class T>
    static std::string ReadId(const Json& v) {
        if (v.is_null()) return {};
        if (!v.is_string())
            throw std::runtime_error(std::string("expected a ") + CatalogIdLookup<T>::noun + " id");
        return v.get<std::string>();
    }
    static ActionLootEntry ReadLoot(const Json& e) {
        ActionLootEntry entry;
        if (e.is_string()) {
            entry.item.id = e.get<std::string>();
            return entry;
        }
        if (!e.is_object()) throw std::runtime_error("expected an item id or a loot entry");
        entry.is_loot = true;
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() == "item" && it->is_string())
                entry.item.id = it->get<std::string>();
            else if (it.key() == "quantity" && it->is_number_integer())
                entry.quantity = it->get<int>();
            else if (it.key() == "probability" && it->is_number())
                entry.probability = it->get<float>();
            else
                throw std::runtime_error("loot entry field '" + it.key() +
                                         "': expected item (id), quantity (whole number) or probability");
        }
        if (entry.item.id.empty()) throw std::runtime_error("a loot entry needs an item");
        return entry;
    }

    std::map<std::string, std::function<void(A&, const Json&)>> readers_;
};

// Makes the class known to the library under its own name, with its fields.
template <class A>
void RegisterAction(const std::string& type, const ActionFields<A>& fields) {
    ActionLibrary::RegisterType(
        type, [] { return std::make_unique<A>(); }, fields.Reader());
}

}  // namespace Kestrow
