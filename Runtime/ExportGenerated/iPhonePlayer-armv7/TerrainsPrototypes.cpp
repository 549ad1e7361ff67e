/*
 * Copies the terrain's tree, splat and detail prototype lists between managed arrays and vectors
 * of native records. RecordsFromManaged and ManagedFromRecords hold the two loops, and each public
 * function passes one of them a lambda that converts a single element field by field. The managed
 * side is reached by field-name strings, so the names in a reading lambda and in its writing
 * counterpart have to stay in step with each other and with the script class.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsPrototypes.h"

#include <cstddef>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

namespace
{
// The name is looked up in the object's run-time class on each call, and mono gives null for a
// name the class lacks, hence the test in the callers. The object itself must not be null.
MonoClassField* Field(MonoObject* object, const char* name)
{
    return mono_class_get_field_from_name(mono_object_get_class(object), name);
}

// T must match the managed field in size and layout, because mono copies the field's raw bytes
// into the local.
template <class T>
T Read(MonoObject* object, const char* name)
{
    // If the field isn't found, this value is returned as it stands: 0 for a float or int, null
    // for a MonoObject*.
    T value{};
    if (MonoClassField* field = Field(object, name))
        mono_field_get_value(object, field, &value);
    return value;
}

// For value types only: mono takes the address of the value here, but for a reference field it
// takes the object pointer itself, which is why WriteReference is separate.
template <class T>
void Write(MonoObject* object, const char* name, T value)
{
    if (MonoClassField* field = Field(object, name))
        mono_field_set_value(object, field, &value);
}

// A reference field as the record keeps it: the converted object's ID, 0 for
// a null or destroyed one.
template <class Native>
PPtr<Native> ReadReference(MonoObject* object, const char* name)
{
    return PPtr<Native>(ManagedToNative<Native>(Read<MonoObject*>(object, name)));
}

void WriteReference(MonoObject* object, const char* name, Object* native)
{
    if (MonoClassField* field = Field(object, name))
        mono_field_set_value(object, field, WrapNativeObject(native));
}

// A null element is an empty record, so the prototype indices of the others
// stay as the script numbered them.
template <class Record, class Convert>
std::vector<Record> RecordsFromManaged(MonoArray* prototypes, const Convert& convert)
{
    RequireArgument(prototypes);
    // The vector is sized up front rather than grown, so slots match array indices: with three
    // elements and a null at 1, convert fills records 0 and 2, and record 1 keeps its defaults.
    std::vector<Record> records(mono_array_length(prototypes));
    for (std::size_t index = 0; index < records.size(); ++index)
        if (MonoObject* prototype = mono_array_get(prototypes, MonoObject*, index))
            convert(prototype, records[index]);
    return records;
}

template <class Record, class Convert>
MonoArray* ManagedFromRecords(const char* className, const std::vector<Record>& records, const Convert& convert)
{
    MonoClass* klass = GetMonoManager()->GetEngineClass(className);
    MonoDomain* domain = mono_domain_get();
    MonoArray* array = mono_array_new(domain, klass, records.size());
    for (std::size_t index = 0; index < records.size(); ++index)
    {
        // mono_object_new runs no constructor, so a field that convert doesn't write stays zero.
        MonoObject* prototype = mono_object_new(domain, klass);
        convert(records[index], prototype);
        // A reference stored in a managed array goes through mono's setter, which tells the
        // garbage collector about it where a plain assignment would not.
        mono_array_setref(array, index, prototype);
    }
    return array;
}
} // namespace

std::vector<TreePrototype> TreePrototypesFromManaged(MonoArray* prototypes)
{
    return RecordsFromManaged<TreePrototype>(prototypes, [](MonoObject* managed, TreePrototype& record) {
        record.prefab = ReadReference<GameObject>(managed, "m_Prefab");
        record.bendFactor = Read<float>(managed, "m_BendFactor");
    });
}

std::vector<SplatPrototype> SplatPrototypesFromManaged(MonoArray* prototypes)
{
    return RecordsFromManaged<SplatPrototype>(prototypes, [](MonoObject* managed, SplatPrototype& record) {
        record.texture = ReadReference<Texture2D>(managed, "m_Texture");
        // Both components are copied at once, so Vector2f has to be laid out like the managed
        // vector.
        record.tileSize = Read<Vector2f>(managed, "m_TileSize");
        record.tileOffset = Read<Vector2f>(managed, "m_TileOffset");
    });
}

// The lightmap factor is the engine's own: a record made here keeps its default.
std::vector<DetailPrototype> DetailPrototypesFromManaged(MonoArray* prototypes)
{
    return RecordsFromManaged<DetailPrototype>(prototypes, [](MonoObject* managed, DetailPrototype& record) {
        record.prototype = ReadReference<GameObject>(managed, "m_Prototype");
        record.prototypeTexture = ReadReference<Texture2D>(managed, "m_PrototypeTexture");
        record.healthyColor = Read<ColorRGBAf>(managed, "m_HealthyColor");
        record.dryColor = Read<ColorRGBAf>(managed, "m_DryColor");
        record.minWidth = Read<float>(managed, "m_MinWidth");
        record.maxWidth = Read<float>(managed, "m_MaxWidth");
        record.minHeight = Read<float>(managed, "m_MinHeight");
        record.maxHeight = Read<float>(managed, "m_MaxHeight");
        record.noiseSpread = Read<float>(managed, "m_NoiseSpread");
        record.bendFactor = Read<float>(managed, "m_BendFactor");
        record.renderMode = Read<int>(managed, "m_RenderMode");
        record.usePrototypeMesh = Read<int>(managed, "m_UsePrototypeMesh");
    });
}

MonoArray* ManagedTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    return ManagedFromRecords("TreePrototype", prototypes, [](const TreePrototype& record, MonoObject* managed) {
        WriteReference(managed, "m_Prefab", record.prefab.Resolve());
        Write(managed, "m_BendFactor", record.bendFactor);
    });
}

MonoArray* ManagedSplatPrototypes(const std::vector<SplatPrototype>& prototypes)
{
    return ManagedFromRecords("SplatPrototype", prototypes, [](const SplatPrototype& record, MonoObject* managed) {
        WriteReference(managed, "m_Texture", record.texture.Resolve());
        Write(managed, "m_TileSize", record.tileSize);
        Write(managed, "m_TileOffset", record.tileOffset);
    });
}

MonoArray* ManagedDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    return ManagedFromRecords("DetailPrototype", prototypes, [](const DetailPrototype& record, MonoObject* managed) {
        WriteReference(managed, "m_Prototype", record.prototype.Resolve());
        WriteReference(managed, "m_PrototypeTexture", record.prototypeTexture.Resolve());
        Write(managed, "m_HealthyColor", record.healthyColor);
        Write(managed, "m_DryColor", record.dryColor);
        Write(managed, "m_MinWidth", record.minWidth);
        Write(managed, "m_MaxWidth", record.maxWidth);
        Write(managed, "m_MinHeight", record.minHeight);
        Write(managed, "m_MaxHeight", record.maxHeight);
        Write(managed, "m_NoiseSpread", record.noiseSpread);
        Write(managed, "m_BendFactor", record.bendFactor);
        // T is deduced from the record's member here, while the reading side names int; changing
        // the member's type would alter the bytes handed to mono without a compile error.
        Write(managed, "m_RenderMode", record.renderMode);
        Write(managed, "m_UsePrototypeMesh", record.usePrototypeMesh);
    });
}
