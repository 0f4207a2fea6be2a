// Mirror of the game's save records for Mono's BinaryFormatter. Compiled as the assembly
// "Kestrow" so the library record of our saves resolves to it.
//
//   mono Kestrow.exe sample OUT DUMP      writes the sample save and the dump of what it wrote
//   mono Kestrow.exe dump IN DUMP         reads a save and dumps what it read
//   mono Kestrow.exe resave IN OUT        reads a save and writes it again
//   mono Kestrow.exe bench ITEMS INVS OUT RUNS   times serialize and deserialize of a big save
//   mono Kestrow.exe time IN RUNS         times deserialize of a save and serialize of what it read

using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

namespace Kestrow
{
    public enum AttributeType { None = 0, Health = 2, Energy = 4, Happiness = 6, Hunger = 8, Thirst = 10, Heat = 12 }
    public enum BonusType { None = 0, Speed = 5, AttackBoost = 10, ArmorBoost = 15 }
    public enum InventoryType { None = 0, Inventory = 5, Equipment = 10, Storage = 15, Bag = 20 }

    [Serializable] public struct Vector3Data { public float x, y, z; public Vector3Data(float x, float y, float z) { this.x = x; this.y = y; this.z = z; } }
    [Serializable] public struct QuaternionData { public float x, y, z, w; public QuaternionData(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; } }

    [Serializable] public class InventoryItemData { public string item_id; public int quantity; public float durability; public string uid; }
    [Serializable] public class InventoryData { public Dictionary<int, InventoryItemData> items; public InventoryType type; public string uid; public int size; }
    [Serializable] public class PlayerLevelData { public string id; public int level; public int xp; }
    [Serializable] public class TimedBonusData { public BonusType bonus; public float time; public float value; }
    [Serializable] public class PlayerPetData { public string pet_id; public string uid; }
    [Serializable] public class PlayerCharacterData
    {
        public int player_id; public Vector3Data position; public int gold;
        public Dictionary<string, PlayerLevelData> levels;
        public Dictionary<AttributeType, float> attributes;
        public Dictionary<BonusType, TimedBonusData> timed_bonus_effects;
        public Dictionary<string, int> crafted_count;
        public Dictionary<string, int> kill_count;
        public Dictionary<string, bool> unlocked_ids;
        public Dictionary<string, PlayerPetData> pets;
    }
    [Serializable] public class DroppedItemData { public string uid, item_id, scene; public Vector3Data pos; public int quantity; public float durability; }
    [Serializable] public class BuiltConstructionData { public string uid, construction_id, scene; public Vector3Data pos; public QuaternionData rot; public float durability; }
    [Serializable] public class SowedPlantData { public string uid, plant_id, scene; public Vector3Data pos; public QuaternionData rot; public int growth_stage; }
    [Serializable] public class TrainedCharacterData { public string uid, character_id, scene; public Vector3Data pos; public QuaternionData rot; }
    [Serializable] public class SpawnedData { public string id, uid, scene; public Vector3Data pos; public QuaternionData rot; public float scale; }
    [Serializable] public class SceneObjectData { public string uid, scene; public Vector3Data pos; public QuaternionData rot; }
    [Serializable] public class RegrowthData { public string data_id, uid, scene; public Vector3Data pos; public QuaternionData rot; public int layer; public float scale, time, probability; }

    [Serializable] public class PlayerData
    {
        public string filename; public string version; public DateTime last_save; public int world_seed;
        public string current_scene; public int current_entry_index; public int day; public float day_time;
        public float play_time; public float master_volume; public float music_volume; public float sfx_volume;
        public Dictionary<int, PlayerCharacterData> player_characters;
        public Dictionary<string, InventoryData> inventories;
        public Dictionary<string, int> unique_ids;
        public Dictionary<string, float> unique_floats;
        public Dictionary<string, string> unique_strings;
        public Dictionary<string, int> removed_objects;
        public Dictionary<string, int> hidden_objects;
        public Dictionary<string, DroppedItemData> dropped_items;
        public Dictionary<string, BuiltConstructionData> built_constructions;
        public Dictionary<string, SowedPlantData> sowed_plants;
        public Dictionary<string, TrainedCharacterData> trained_characters;
        public Dictionary<string, SpawnedData> spawned_objects;
        public Dictionary<string, SceneObjectData> scene_objects;
        public Dictionary<string, RegrowthData> world_regrowth;
    }

    public static class Program
    {
        static void Dump(object o, StringBuilder sb)
        {
            if (o == null) { sb.Append("null"); return; }
            if (o is string) { string s = (string)o; sb.Append('s').Append(Encoding.UTF8.GetByteCount(s)).Append(':').Append(s); return; }
            if (o is int) { sb.Append('i').Append(((int)o).ToString(CultureInfo.InvariantCulture)); return; }
            if (o is float) { sb.Append('f').Append(BitConverter.ToUInt32(BitConverter.GetBytes((float)o), 0).ToString("x8")); return; }
            if (o is bool) { sb.Append((bool)o ? "b1" : "b0"); return; }
            if (o is DateTime) { DateTime d = (DateTime)o; sb.Append('t').Append(((ulong)d.Ticks | ((ulong)d.Kind << 62)).ToString(CultureInfo.InvariantCulture)); return; }
            Type t = o.GetType();
            if (t.IsEnum) { sb.Append('e').Append(Convert.ToInt32(o).ToString(CultureInfo.InvariantCulture)); return; }
            IDictionary dict = o as IDictionary;
            if (dict != null)
            {
                sb.Append('{');
                bool first = true;
                foreach (DictionaryEntry e in dict)
                {
                    if (!first) sb.Append(',');
                    first = false;
                    Dump(e.Key, sb); sb.Append('='); Dump(e.Value, sb);
                }
                sb.Append('}');
                return;
            }
            sb.Append(t.FullName).Append('(');
            foreach (FieldInfo f in t.GetFields(BindingFlags.Public | BindingFlags.Instance))
            {
                sb.Append(f.Name).Append(':'); Dump(f.GetValue(o), sb); sb.Append(';');
            }
            sb.Append(')');
        }

        static string DumpText(object o) { var sb = new StringBuilder(); Dump(o, sb); return sb.ToString(); }

        static Vector3Data V(float x, float y, float z) { return new Vector3Data(x, y, z); }
        static QuaternionData Q(float x, float y, float z, float w) { return new QuaternionData(x, y, z, w); }

        static PlayerCharacterData NewCharacter(int id)
        {
            return new PlayerCharacterData {
                player_id = id, position = V(0, 0, 0),
                levels = new Dictionary<string, PlayerLevelData>(), attributes = new Dictionary<AttributeType, float>(),
                timed_bonus_effects = new Dictionary<BonusType, TimedBonusData>(), crafted_count = new Dictionary<string, int>(),
                kill_count = new Dictionary<string, int>(), unlocked_ids = new Dictionary<string, bool>(),
                pets = new Dictionary<string, PlayerPetData>() };
        }

        static PlayerData NewData(string filename)
        {
            return new PlayerData {
                filename = filename, version = "0.1.0",
                last_save = new DateTime(2024, 5, 17, 14, 3, 21, DateTimeKind.Local).AddTicks(1234567),
                current_scene = "", day = 1, day_time = 6, master_volume = 1, music_volume = 1, sfx_volume = 1,
                player_characters = new Dictionary<int, PlayerCharacterData>(), inventories = new Dictionary<string, InventoryData>(),
                unique_ids = new Dictionary<string, int>(), unique_floats = new Dictionary<string, float>(),
                unique_strings = new Dictionary<string, string>(), removed_objects = new Dictionary<string, int>(),
                hidden_objects = new Dictionary<string, int>(), dropped_items = new Dictionary<string, DroppedItemData>(),
                built_constructions = new Dictionary<string, BuiltConstructionData>(), sowed_plants = new Dictionary<string, SowedPlantData>(),
                trained_characters = new Dictionary<string, TrainedCharacterData>(), spawned_objects = new Dictionary<string, SpawnedData>(),
                scene_objects = new Dictionary<string, SceneObjectData>(), world_regrowth = new Dictionary<string, RegrowthData>() };
        }

        // Every map kind, an empty map, a null map (as an older file has it), odd floats,
        // text beyond ASCII and a map whose order is not its insertion order.
        static PlayerData Sample()
        {
            PlayerData d = NewData("slot one");
            d.world_seed = -7; d.current_scene = "Game"; d.current_entry_index = -1; d.day = 12;
            d.day_time = 23.75f; d.play_time = 1234.5f; d.music_volume = 0.25f; d.sfx_volume = 0f;
            d.last_save = new DateTime(2025, 1, 2, 3, 4, 5, DateTimeKind.Utc);
            string scene = "Game", wood = "wood";
            PlayerCharacterData pc = NewCharacter(0);
            pc.position = V(1.5f, -0f, -2.25f); pc.gold = 42;
            pc.levels["xp_craft"] = new PlayerLevelData { id = "xp_craft", level = 3, xp = 250 };
            pc.attributes[AttributeType.Health] = 88.5f; pc.attributes[AttributeType.Hunger] = 10f; pc.attributes[(AttributeType)77] = 1f;
            pc.timed_bonus_effects[BonusType.Speed] = new TimedBonusData { bonus = BonusType.Speed, time = 2.5f, value = 1.2f };
            pc.crafted_count["campfire"] = 2; pc.unlocked_ids["axe"] = true; pc.unlocked_ids["bow"] = false;
            pc.pets["pet1"] = new PlayerPetData { pet_id = "wolf", uid = "pet1" };
            d.player_characters[0] = pc;
            d.player_characters[3] = NewCharacter(3);
            var inv = new InventoryData { items = new Dictionary<int, InventoryItemData>(), type = InventoryType.Inventory, uid = "player_0", size = 15 };
            inv.items[0] = new InventoryItemData { item_id = wood, quantity = 7, durability = 0, uid = "" };
            inv.items[5] = new InventoryItemData { item_id = "axe", quantity = 1, durability = 33.5f, uid = "AbCdEfGhIjK" };
            d.inventories["player_0"] = inv;
            d.inventories["player_equip_0"] = new InventoryData { items = new Dictionary<int, InventoryItemData>(), type = InventoryType.Equipment, uid = "player_equip_0", size = 99 };
            d.unique_ids["a"] = 1; d.unique_ids["b"] = -2;
            d.unique_floats["nan"] = float.NaN; d.unique_floats["neg0"] = -0f; d.unique_floats["inf"] = float.PositiveInfinity;
            d.unique_strings["s"] = "gr\u00fc\u00df \u6f22\u5b57 \U0001F600"; d.unique_strings["empty"] = "";
            foreach (string k in new[] { "a", "b", "c" }) d.removed_objects[k] = 1;
            d.removed_objects.Remove("b"); d.removed_objects["d"] = 1; d.removed_objects.Remove("a"); d.removed_objects.Remove("c");
            d.removed_objects["e"] = 1; d.removed_objects["f"] = 1;
            d.dropped_items["d1"] = new DroppedItemData { uid = "d1", item_id = wood, scene = scene, pos = V(1, 2, 3), quantity = 4, durability = 0.5f };
            d.dropped_items["d2"] = new DroppedItemData { uid = "d2", item_id = wood, scene = scene, pos = V(-1, 0, 1e30f), quantity = 1, durability = 0 };
            d.built_constructions["c1"] = new BuiltConstructionData { uid = "c1", construction_id = "campfire", scene = scene, pos = V(4, 0, 4), rot = Q(0, 0.7071068f, 0, 0.7071068f), durability = 100 };
            d.sowed_plants["p1"] = new SowedPlantData { uid = "p1", plant_id = "berry", scene = scene, pos = V(5, 0, 5), rot = Q(0, 0, 0, 1), growth_stage = 2 };
            d.trained_characters["t1"] = new TrainedCharacterData { uid = "t1", character_id = "wolf", scene = "Cave", pos = V(6, 1, 6), rot = Q(0, 1, 0, 0) };
            d.spawned_objects["s1"] = new SpawnedData { id = "rock_spawn", uid = "s1", scene = scene, pos = V(7, 0, 7), rot = Q(0, 0, 0, 1), scale = 1.25f };
            d.scene_objects["o1"] = new SceneObjectData { uid = "o1", scene = scene, pos = V(8, 0, 8), rot = Q(0, 0, 0, 1) };
            d.world_regrowth = null;
            return d;
        }

        static PlayerData Big(int items, int inventories)
        {
            PlayerData d = NewData("bench");
            d.player_characters[0] = NewCharacter(0);
            string[] ids = { "wood", "stone", "berry", "fiber", "flint", "meat", "fish", "clay" };
            string[] scenes = { "Game", "Cave", "Island" };
            for (int i = 0; i < items; i++)
            {
                string uid = "drop" + i.ToString(CultureInfo.InvariantCulture);
                d.dropped_items[uid] = new DroppedItemData { uid = uid, item_id = ids[i % ids.Length], scene = scenes[i % scenes.Length],
                    pos = V(i * 0.5f, 1, -i * 0.25f), quantity = 1 + i % 20, durability = i % 7 };
            }
            for (int n = 0; n < inventories; n++)
            {
                string uid = "chest" + n.ToString(CultureInfo.InvariantCulture);
                var inv = new InventoryData { items = new Dictionary<int, InventoryItemData>(), type = InventoryType.Storage, uid = uid, size = 20 };
                for (int s = 0; s < 5; s++)
                    inv.items[s] = new InventoryItemData { item_id = ids[(n + s) % ids.Length], quantity = s + 1, durability = 0, uid = "" };
                d.inventories[uid] = inv;
            }
            return d;
        }

        static byte[] Serialize(object o)
        {
            var ms = new MemoryStream();
            new BinaryFormatter().Serialize(ms, o);
            return ms.ToArray();
        }

        static object Deserialize(byte[] bytes) { return new BinaryFormatter().Deserialize(new MemoryStream(bytes)); }

        static void WriteText(string path, string text) { File.WriteAllText(path, text, new UTF8Encoding(false)); }

        public static int Main(string[] args)
        {
            try
            {
                switch (args.Length > 0 ? args[0] : "")
                {
                    case "sample":
                    {
                        PlayerData d = Sample();
                        File.WriteAllBytes(args[1], Serialize(d));
                        WriteText(args[2], DumpText(d));
                        return 0;
                    }
                    case "dump":
                        WriteText(args[2], DumpText(Deserialize(File.ReadAllBytes(args[1]))));
                        return 0;
                    case "resave":
                        File.WriteAllBytes(args[2], Serialize(Deserialize(File.ReadAllBytes(args[1]))));
                        return 0;
                    case "time":
                    {
                        byte[] bytes = File.ReadAllBytes(args[1]);
                        int runs = int.Parse(args[2], CultureInfo.InvariantCulture);
                        object d = Deserialize(bytes);
                        double bestWrite = double.MaxValue, bestRead = double.MaxValue;
                        for (int r = 0; r < runs; r++)
                        {
                            var sw = Stopwatch.StartNew();
                            d = Deserialize(bytes);
                            bestRead = Math.Min(bestRead, sw.Elapsed.TotalMilliseconds);
                            sw = Stopwatch.StartNew();
                            Serialize(d);
                            bestWrite = Math.Min(bestWrite, sw.Elapsed.TotalMilliseconds);
                        }
                        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "mono_write_ms {0:F3} mono_read_ms {1:F3} bytes {2}", bestWrite, bestRead, bytes.Length));
                        return 0;
                    }
                    case "bench":
                    {
                        int items = int.Parse(args[1], CultureInfo.InvariantCulture), invs = int.Parse(args[2], CultureInfo.InvariantCulture);
                        int runs = int.Parse(args[4], CultureInfo.InvariantCulture);
                        PlayerData d = Big(items, invs);
                        byte[] bytes = Serialize(d);
                        Deserialize(bytes);
                        double bestWrite = double.MaxValue, bestRead = double.MaxValue;
                        for (int r = 0; r < runs; r++)
                        {
                            var sw = Stopwatch.StartNew();
                            bytes = Serialize(d);
                            bestWrite = Math.Min(bestWrite, sw.Elapsed.TotalMilliseconds);
                            sw = Stopwatch.StartNew();
                            Deserialize(bytes);
                            bestRead = Math.Min(bestRead, sw.Elapsed.TotalMilliseconds);
                        }
                        File.WriteAllBytes(args[3], bytes);
                        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "mono_write_ms {0:F3} mono_read_ms {1:F3} bytes {2}", bestWrite, bestRead, bytes.Length));
                        return 0;
                    }
                }
                Console.Error.WriteLine("usage: sample OUT DUMP | dump IN DUMP | resave IN OUT | bench ITEMS INVS OUT RUNS | time IN RUNS");
                return 2;
            }
            catch (Exception e)
            {
                Console.Error.WriteLine(e.ToString());
                return 1;
            }
        }
    }
}
