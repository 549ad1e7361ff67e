/*
 * Loads the script assemblies and keeps the tables that link native class IDs, managed classes and
 * script assets. Finishing the manager's load picks the assemblies and starts the reload, which
 * releases managed objects, drops cached lookups, loads the images, rebuilds the class tables and
 * then sets up what depends on them. That order matters, as later steps look classes up in what
 * earlier ones built. The class table is also published through file-level pointers for readers
 * without a manager, and a generation counter tells threads when their remembered answers are
 * stale.
 */
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"

#include <atomic>
#include <chrono>
#include <cstdint>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ManagedRecordLayouts.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/AssemblyReloadCount.h"
#include "Runtime/Mono/GUIClipEnabledCopy.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ScriptFieldPlan.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/SystemTypeClasses.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kEngineNamespace = "MirunEngine";
constexpr const char* kEditorNamespace = "MirunEditor";
constexpr const char* kEngineNamespaces[] = {"MirunEngine", "MirunEditor", "MirunEditorInternal"};
constexpr const char* kManagedFolder = "Managed";
constexpr const char* kChildDomainName = "Mirun Child Domain";
// The failed-assembly entry's mode bits, as the log's listeners know them.
constexpr int kAssemblyErrorMode = 68;

// Published for readers that have no manager at hand (attached threads); set
// only while the table exists.
MonoClass* const* gClassIDToScriptingClass = nullptr;
std::size_t gClassIDToScriptingClassSize = 0;
// Kept here until an ID list object is created, which copies the pointer into the managed object.
void* gGUIIDListRecord = nullptr;
// Bumped whenever a manager's class tables change: each thread's last
// answer of ScriptingClassToClassID is stale then.
std::atomic<std::uint32_t> gClassTablesGeneration{1};

bool IsEmptyName(const char* name)
{
    return name == nullptr || *name == '\0';
}

void LogError(const std::string& message, int mode = kLogError, int instanceID = 0)
{
    LogConsoleMessageString(message, 0, "Runtime/Mono/MonoManager.cpp", 0, mode, instanceID);
}

std::string RelativeAssemblyPath(const std::string& name)
{
    return std::string(kManagedFolder) + "/" + name;
}

// A path that starts with a slash is kept; another is taken relative to the data folder, so
// \"Managed/A.dll\" becomes the data folder followed by \"/Managed/A.dll\".
std::string AbsolutePath(const std::string& path)
{
    return !path.empty() && path.front() == '/' ? path : GetDataFolder() + "/" + path;
}

// An index past the end counts as not requested, so the flags may be shorter than the list of
// names.
bool IsRequested(const std::vector<bool>& assemblies, std::size_t index)
{
    return index < assemblies.size() && assemblies[index];
}

MonoMethod* FindMethod(MonoClass* klass, const char* methodName)
{
    // The -1 accepts any number of parameters, so overloads are not told apart.
    return klass != nullptr && !IsEmptyName(methodName) ? mono_class_get_method_from_name(klass, methodName, -1)
                                                        : nullptr;
}

// Reads the file into memory, opens it as an image and loads an assembly from that. Failure at any
// step gives null; a file that cannot be read prints nothing here, and the caller's later check
// reports the empty slot.
MonoImage* LoadAssemblyImage(const std::string& relativePath)
{
    const std::string absolutePath = AbsolutePath(relativePath);
    std::string data;
    if (!ReadFileToBuffer(data, absolutePath))
        return nullptr;
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The runtime copies the bytes, so the buffer goes when this returns.
    MonoImage* image = mono_image_open_from_data_with_name(data.data(), static_cast<uint32_t>(data.size()), 1,
                                                           &status, 0, absolutePath.c_str());
    if (status != MONO_IMAGE_OK || image == nullptr)
    {
        ConsolePrintf("Failed loading assembly %s\n", relativePath.c_str());
        return nullptr;
    }
    ConsolePrintf("Loading %s into %s\n", absolutePath.c_str(), kChildDomainName);
    MonoAssembly* assembly = mono_assembly_load_from_full(image, absolutePath.c_str(), &status, 0);
    // The assembly holds its own reference; the one from opening goes.
    mono_image_close(image);
    if (assembly == nullptr)
    {
        ConsolePrintf("Failed loading assembly '%s'\n", relativePath.c_str());
        return nullptr;
    }
    return mono_assembly_get_image(assembly);
}

struct LoadedAssemblySearch
{
    const char* nameSpace;
    const char* name;
    MonoClass* found;
};

// Mono's assembly walk cannot be stopped early, so the search goes on after a hit and a match in a
// later assembly replaces an earlier one.
void SearchLoadedAssembly(void* assembly, void* userData)
{
    auto& search = *static_cast<LoadedAssemblySearch*>(userData);
    MonoImage* image = mono_assembly_get_image(static_cast<MonoAssembly*>(assembly));
    if (MonoClass* klass = mono_class_from_name(image, search.nameSpace, search.name))
        search.found = klass;
}

// Cuts the links from native objects to managed ones before the assemblies change. Script
// instances are released first, then the remaining objects lose their cached wrappers.
void ReleaseScriptsAndWrappers()
{
    std::vector<Object*> behaviours;
    FindObjectsOfType(MonoBehaviour::kClassID, &behaviours, true);
    for (Object* behaviour : behaviours)
        GetManagedRuntimeAccess().ReleaseScriptInstance(static_cast<Component&>(*behaviour));
    std::vector<Object*> objects;
    FindObjectsOfType(Object::kClassID, &objects, true);
    for (Object* object : objects)
    {
        if (object->GetCachedScriptingObject() != nullptr)
            object->SetCachedScriptingObject(nullptr);
    }
}

void ReportObjectsAlive(int classID, const char* className)
{
    // No output list is passed, as only the number found matters. The message is a report; the
    // reload goes on.
    if (FindObjectsOfType(classID, nullptr, false) != 0)
        LogError(std::string("Object::FindAllDerivedObjects (ClassID(") + className + "), NULL) != 0");
}
} // namespace

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Scripts(ScriptOrder(), STLAllocator<PPtr<MonoScript>>(kMemScriptManager))
{
    SetGlobalManager(kMonoManagerSlot, this);
    ResetClassTables();
}

// Clears the slot only if it still holds this manager, so destroying an old manager does not
// unregister a newer one.
ScriptingManager::~ScriptingManager()
{
    if (GetGlobalManager(kMonoManagerSlot) == this)
        SetGlobalManager(kMonoManagerSlot, nullptr);
}

void ScriptingManager::ResetClassTables()
{
    m_ClassIDToScriptingClass.clear();
    m_ScriptingClassToClassID.clear();
    // Raised together with the clearing, so that an answer remembered from the old tables is not
    // given again.
    gClassTablesGeneration.fetch_add(1, std::memory_order_acq_rel);
    // The published pointer refers to the vector's own storage, so pointer and size are dropped
    // whenever the table is emptied.
    gClassIDToScriptingClass = nullptr;
    gClassIDToScriptingClassSize = 0;
    m_CommonClasses.Clear();
}

MonoClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    return classID >= 0 && static_cast<std::size_t>(classID) < m_ClassIDToScriptingClass.size()
               ? m_ClassIDToScriptingClass[classID]
               : nullptr;
}

int ScriptingManager::ScriptingClassToClassID(MonoClass* klass) const
{
    // Component searches ask for the same class again and again: each
    // thread keeps its last answer.
    struct LastAnswer
    {
        const ScriptingManager* manager = nullptr;
        std::uint32_t generation = 0;
        MonoClass* klass = nullptr;
        int classID = -1;
    };
    thread_local LastAnswer last;
    // The generation is read before the lookup and stored with the answer, so any later change to
    // the tables makes the remembered entry fail the comparison below.
    const std::uint32_t generation = gClassTablesGeneration.load(std::memory_order_acquire);
    if (last.manager == this && last.generation == generation && last.klass == klass)
        return last.classID;
    const auto found = m_ScriptingClassToClassID.find(klass);
    // Misses are remembered as well, as -1, so asking repeatedly for a class without a native ID
    // is just as cheap.
    last = {this, generation, klass, found != m_ScriptingClassToClassID.end() ? found->second : -1};
    return last.classID;
}

// Returns the first match in the set's order. Entries whose script no longer resolves are erased
// on the way, so a lookup may change the set; erase returns the next entry, which keeps the loop
// valid.
template <typename Matches> MonoScript* ScriptingManager::FindScript(Matches matches)
{
    for (auto entry = m_Scripts.begin(); entry != m_Scripts.end();)
    {
        MonoScript* script = *entry;
        if (script == nullptr)
        {
            entry = m_Scripts.erase(entry);
            continue;
        }
        if (matches(*script))
            return script;
        ++entry;
    }
    return nullptr;
}

MonoScript* ScriptingManager::FindScriptForClass(MonoClass* klass)
{
    // Without this check a null class would match any script whose own class is null.
    if (klass == nullptr)
        return nullptr;
    return FindScript([&](const MonoScript& script) { return script.GetClass() == klass; });
}

// Compares the bare class name only. If two namespaces hold a class of the same name, the first
// script in the set's order is returned.
MonoScript* ScriptingManager::FindScriptByClassName(const std::string& className)
{
    return FindScript([&](const MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* ScriptingManager::FindScriptByFullName(const std::string& className, const std::string& nameSpace,
                                                   const std::string& assemblyName)
{
    return FindScript([&](const MonoScript& script) {
        return script.GetScriptClassName() == className && script.GetNamespace() == nameSpace &&
               script.GetAssemblyName() == assemblyName;
    });
}

// Gives each native class the managed class of its nearest ancestor that has one, itself included.
// If B derives from A and only A has a managed twin, both IDs lead to A's twin, but the twin leads
// back to A alone, so the reverse table stays unambiguous.
void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    FindAllDerivedClasses(Object::kClassID, classIDs, false);
    // Sized from the last ID, which must therefore be the highest: IDs 1, 4 and 7 give eight
    // slots, and the unused ones stay null.
    m_ClassIDToScriptingClass.assign(classIDs.empty() ? 0 : classIDs.back() + 1, nullptr);
    m_ScriptingClassToClassID.clear();
    gClassTablesGeneration.fetch_add(1, std::memory_order_acq_rel);
    MonoClass* objectClass = FindClassInLoadedAssemblies(kEngineNamespace, "Object");
    for (int classID : classIDs)
    {
        for (int nativeClass = classID; nativeClass >= 0;)
        {
            const char* name = ClassIDToString(nativeClass).c_str();
            MonoClass* twin = FindClassInLoadedAssemblies(kEngineNamespace, name);
            if (twin == nullptr)
                twin = FindClassInLoadedAssemblies(kEditorNamespace, name);
            // A matching name is not enough: the class must derive from the managed Object. If
            // that base class was not found, no twin is accepted and the table stays all null.
            if (twin != nullptr && objectClass != nullptr && mono_class_is_subclass_of(twin, objectClass, 1))
            {
                m_ClassIDToScriptingClass[classID] = twin;
                // Scripts' base class is searched as a script class, by its instances.
                if (nativeClass == classID && !IsDerivedFrom(classID, MonoBehaviour::kClassID))
                    m_ScriptingClassToClassID.emplace(twin, classID);
                break;
            }
            // The root has no base left to try, so the slot stays null.
            if (nativeClass == Object::kClassID)
                break;
            nativeClass = GetBaseClassID(nativeClass);
        }
    }
    // Published last, once the vector has its final size; resizing it later without publishing
    // again would leave readers with a dangling pointer.
    gClassIDToScriptingClass = m_ClassIDToScriptingClass.data();
    gClassIDToScriptingClassSize = m_ClassIDToScriptingClass.size();
}

// Only allocates: no constructor runs, so the caller must run one if the class needs it. A null
// class gives null.
MonoObject* ScriptingManager::InstantiateObject(MonoClass* klass)
{
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

void ScriptingManager::SetupAfterReload() {}

MonoManager::MonoManager(MemLabelId label, ObjectCreationMode mode) : ScriptingManager(label, mode) {}

MonoManager::~MonoManager()
{
    // Resets the published table only when it is this manager's own. It must happen here, before
    // the vector behind the pointer is destroyed with the base class.
    if (gClassIDToScriptingClass == m_ClassIDToScriptingClass.data())
        ResetClassTables();
    // A handle keeps its object alive until it is freed, so the list would otherwise outlive the
    // manager.
    if (m_IDListHandle != 0)
        mono_gchandle_free(m_IDListHandle);
    StopSharingGUIClipEnabledFlag(m_ClipEnabledHandle);
}

// Chooses which assemblies to load. The first is requested even if its file is missing, so that
// its absence is reported; those from the third on are requested only if their file exists, so
// missing ones are passed over without an error.
void MonoManager::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    std::vector<bool> assemblies(m_AssemblyNames.size(), false);
    for (std::size_t i = 0; i < assemblies.size(); ++i)
    {
        // The second assembly is never loaded in a player.
        assemblies[i] = i == 0 || (i >= 2 && IsRegularFile(AbsolutePath(RelativeAssemblyPath(m_AssemblyNames[i]))));
    }
    ReloadAssembly(assemblies);
}

// Replaces the loaded assemblies and rebuilds everything derived from them. The result tells apart
// a full load, a load where some assemblies failed, and a missing engine assembly, after which no
// classes are available.
int MonoManager::ReloadAssembly(const std::vector<bool>& assemblies)
{
    ConsolePrintf("Begin MonoManager ReloadAssembly\n");
    // Nothing may load while the assemblies change. The loading thread is
    // left idle rather than stopped, so later levels can still load.
    GetPreloadManager().WaitForAllOperations();
    // Taken after the wait, so the time printed at the end covers the reload alone.
    const auto start = std::chrono::steady_clock::now();

    // Only logged; the reload still goes ahead.
    if (!m_AssemblyImages.empty())
        LogError("Reload Assembly may not be called multiple times in the player");
    // Comes before anything is loaded, so native objects hold no instances or wrappers of the old
    // classes when the tables are rebuilt.
    ReleaseScriptsAndWrappers();
    CountAssemblyReload();
    // Results worked out from the previous classes are forgotten before new images arrive, since
    // they may refer to classes that are about to be replaced.
    ForgetMethodShapes();
    ForgetSystemTypeClasses();
    ForgetManagedArrayTables();
    ForgetScriptFieldPlans();
    ForgetFirstFieldOffsets();
    m_CommonClasses.Clear();
    // The platform callback has to be registered before the assemblies load, so that it is there
    // when the runtime first asks about them.
    SetupScriptingSecurity();
    LoadAssemblies(assemblies);
    bool failed = false;
    ReportFailedAssemblies(assemblies, failed);
    if (IsScriptingRuntimeRunning())
        mono_gc_collect(mono_gc_max_generation());

    // The steps below look up engine classes, so without the engine image the tables are emptied
    // and the reload ends here.
    if (GetEngineImage() == nullptr)
    {
        ResetAfterMissingEngine();
        return kReloadNoEngineAssembly;
    }
    RebuildClassIDToScriptingClass();
    SetupAfterReload();
    ReportObjectsAlive(MonoBehaviour::kClassID, "MonoBehaviour");
    ReportObjectsAlive(MonoScript::kClassID, "MonoScript");
    // Needs the common classes, which SetupAfterReload has just built.
    CreateGUIIDList();
    // The old sharing ends before a new handle takes its place in the member, as the handle would
    // otherwise be lost.
    StopSharingGUIClipEnabledFlag(m_ClipEnabledHandle);
    m_ClipEnabledHandle = ShareGUIClipEnabledFlag(*this);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    ConsolePrintf("- Completed reload, in %6.3f seconds\n", elapsed.count());
    return failed ? kReloadSomeFailed : kReloadLoaded;
}

// Keeps each image at the same index as its name. With the first and third of three names
// requested, the list grows to three slots and the second stays null. It grows only for requested
// entries, so it can end up shorter than the list of names, and lookups by index must check its
// size.
void MonoManager::LoadAssemblies(const std::vector<bool>& assemblies)
{
    for (std::size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!IsRequested(assemblies, i))
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        // Without a runtime (tools, engine tests) nothing can load.
        if (IsScriptingRuntimeRunning())
            m_AssemblyImages[i] = LoadAssemblyImage(RelativeAssemblyPath(m_AssemblyNames[i]));
    }
}

// Checks the slots after loading instead of passing errors along, so an unreadable file, a
// rejected image and a runtime that is not running all show up the same way.
void MonoManager::ReportFailedAssemblies(const std::vector<bool>& assemblies, bool& failed)
{
    for (std::size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!IsRequested(assemblies, i) || (i < m_AssemblyImages.size() && m_AssemblyImages[i] != nullptr))
            continue;
        LogError("Loading script assembly \"" + RelativeAssemblyPath(m_AssemblyNames[i]) + "\" failed!",
                 kAssemblyErrorMode, GetInstanceID());
        failed = true;
    }
}

void MonoManager::ResetAfterMissingEngine()
{
    // The slots are emptied but kept, so the indexes still line up with the assembly names.
    for (MonoImage*& image : m_AssemblyImages)
        image = nullptr;
    m_ClassIDToVTable.clear();
    ResetClassTables();
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    ScriptingManager::RebuildClassIDToScriptingClass();
    // The vtable list runs parallel to the class table and is sized from it, so it must be rebuilt
    // after the base class has filled that table. IDs without a managed class keep a null vtable.
    m_ClassIDToVTable.assign(m_ClassIDToScriptingClass.size(), nullptr);
    for (std::size_t classID = 0; classID < m_ClassIDToScriptingClass.size(); ++classID)
    {
        if (m_ClassIDToScriptingClass[classID] != nullptr)
            m_ClassIDToVTable[classID] = mono_class_vtable(mono_domain_get(), m_ClassIDToScriptingClass[classID]);
    }
}

void MonoManager::SetupAfterReload()
{
    // Must be first: the next line already asks the common classes for an entry.
    m_CommonClasses.Build(*this);
    ReadScriptingObjectLayout(m_CommonClasses.GetClass(kCommonObject));
    CheckManagedRecordLayouts(*this);
    if (MonoMethod* setProjectFolder = FindEngineMethod("StackTraceUtility", "SetProjectFolder"))
    {
        std::string folder = GetDataFolder();
        // The folder is passed with a closing slash, \"/data/game\" becoming \"/data/game/\". An
        // empty folder stays empty, since a lone slash would mean the root.
        if (!folder.empty())
            folder += '/';
        void* arguments[] = {mono_string_new_wrapper(folder.c_str())};
        // Receives whatever the managed call throws, so that it is logged and the rest of the
        // setup still runs.
        MonoObject* exception = nullptr;
        mono_runtime_invoke(setProjectFolder, nullptr, arguments, &exception);
        if (exception != nullptr)
            LogManagedException(exception);
    }
    // Scripts' console output reaches the engine console from their first line on.
    if (MonoMethod* installLogWriter = FindEngineMethod("ScriptingStartup", "InstallLogWriter"))
        CallStaticMethodLogged(installLogWriter, nullptr);
}

void MonoManager::CreateGUIIDList()
{
    // The new list is made before the old one is let go. If that fails, the previous handle and
    // its list stay in use.
    const std::uint32_t handle = NewGUIIDListTwin(gGUIIDListRecord);
    if (handle == 0)
        return;
    if (m_IDListHandle != 0)
        mono_gchandle_free(m_IDListHandle);
    m_IDListHandle = handle;
}

MonoObject* MonoManager::GetGUIIDList() const
{
    return m_IDListHandle != 0 ? mono_gchandle_get_target(m_IDListHandle) : nullptr;
}

// Creates the managed ID list around a native record and returns a pinned handle that the caller
// owns and must free. Without a manager, or without the list class, it returns 0.
std::uint32_t NewGUIIDListTwin(void* record)
{
    MonoManager* manager = GetMonoManager();
    MonoClass* idListClass = manager != nullptr ? manager->GetCommonClasses().GetClass(kCommonIDList) : nullptr;
    MonoObject* idList = manager != nullptr ? manager->InstantiateObject(idListClass) : nullptr;
    if (idList == nullptr)
        return 0;
    // The constructor runs before the record is set, so it cannot overwrite the pointer.
    mono_runtime_object_init(idList);
    void* iterator = nullptr;
    // The record goes into the first field Mono lists for the class, whatever its name, so that
    // field must be able to hold a pointer. The value is passed by address, as Mono expects for
    // value-type fields.
    if (MonoClassField* recordField = mono_class_get_fields(idListClass, &iterator))
        mono_field_set_value(idList, recordField, &record);
    return mono_gchandle_new(idList, 1);
}

// The name must match the list entry exactly; entries are file names inside the managed folder.
// Gives -1 when there is none.
int MonoManager::GetAssemblyIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

int MonoManager::GetAssemblyIndexOfImage(MonoImage* image) const
{
    for (std::size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    }
    return -1;
}

MonoImage* MonoManager::GetEngineImage() const
{
    // The first slot belongs to the engine assembly. It can be null even when the list is not
    // empty, namely after a failed load.
    return m_AssemblyImages.empty() ? nullptr : m_AssemblyImages.front();
}

// Searches the manager's own assemblies in list order, and the first match wins. An empty
// namespace is valid and means the global one; a null namespace finds nothing.
MonoClass* MonoManager::FindClassInAssemblies(const char* name, const char* nameSpace) const
{
    if (IsEmptyName(name) || nameSpace == nullptr)
        return nullptr;
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

// Looks in the engine assembly alone. The optional flag only silences the message, so callers
// still have to handle null.
MonoClass* MonoManager::GetEngineClass(const char* name, bool optional) const
{
    MonoImage* engine = GetEngineImage();
    MonoClass* klass =
        engine != nullptr && !IsEmptyName(name) ? mono_class_from_name(engine, kEngineNamespace, name) : nullptr;
    if (klass == nullptr && !optional)
    {
        LogError(std::string("Mono Class ") + (name != nullptr ? name : "") +
                 " couldn't be found! This might lead to random crashes later on!");
    }
    return klass;
}

// Logs when the class or the method is missing, where FindEngineMethod stays silent. Unlike
// GetEngineClass, the search covers all of the manager's images, though just in the engine
// namespace.
MonoMethod* MonoManager::GetEngineMethod(const char* className, const char* methodName) const
{
    MonoMethod* method = FindEngineMethod(className, methodName);
    if (method == nullptr)
    {
        LogError(std::string("Mono Class ") + (className != nullptr ? className : "") + " and method " +
                 (methodName != nullptr ? methodName : "") +
                 " couldn't be found! This might lead to random crashes later on!");
    }
    return method;
}

MonoMethod* MonoManager::FindEngineMethod(const char* className, const char* methodName) const
{
    return FindMethod(FindClassInAssemblies(className, kEngineNamespace), methodName);
}

MonoMethod* MonoManager::FindMethodInEngineNamespaces(const char* className, const char* methodName) const
{
    for (const char* nameSpace : kEngineNamespaces)
    {
        // The first namespace that has the class decides. If that class lacks the method the
        // result is null, and the remaining namespaces are not tried.
        if (MonoClass* klass = FindClassInAssemblies(className, nameSpace))
            return FindMethod(klass, methodName);
    }
    return nullptr;
}

MonoClass* MonoManager::FindClassInAssembly(const std::string& assemblyName, const char* nameSpace,
                                            const char* name) const
{
    if (IsEmptyName(name) || nameSpace == nullptr || assemblyName.empty())
        return nullptr;
    const int index = GetAssemblyIndex(assemblyName);
    // A listed assembly is answered from its own slot. If it did not load, the result is null and
    // the runtime is not asked for another assembly of that name.
    if (index >= 0)
    {
        if (static_cast<std::size_t>(index) >= m_AssemblyImages.size() || m_AssemblyImages[index] == nullptr)
            return nullptr;
        return mono_class_from_name(m_AssemblyImages[index], nameSpace, name);
    }
    MonoAssemblyName* parsedName = mono_assembly_name_new(assemblyName.c_str());
    if (parsedName == nullptr)
        return nullptr;
    // Finds an assembly that is already loaded, such as one of the class library's, and does not
    // load anything itself.
    MonoAssembly* assembly = mono_assembly_loaded(parsedName);
    mono_assembly_name_free(parsedName);
    return assembly != nullptr ? mono_class_from_name(mono_assembly_get_image(assembly), nameSpace, name) : nullptr;
}

MonoVTable* MonoManager::ClassIDToVTable(int classID) const
{
    return classID >= 0 && static_cast<std::size_t>(classID) < m_ClassIDToVTable.size() ? m_ClassIDToVTable[classID]
                                                                                        : nullptr;
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

MonoManager* GetMonoManager()
{
    // The cast is unchecked. The base class's constructor fills the slot, so it relies on managers
    // being created as MonoManager.
    return static_cast<MonoManager*>(GetGlobalManager(kMonoManagerSlot));
}

ScriptingManager* GetScriptingManager()
{
    return GetMonoManager();
}

MonoClass* FindClassInCorlib(const char* nameSpace, const char* name)
{
    return !IsEmptyName(name) && nameSpace != nullptr ? mono_class_from_name(mono_get_corlib(), nameSpace, name)
                                                       : nullptr;
}

// Covers whatever the runtime has loaded, including assemblies missing from the manager's list. If
// several hold the class, the last one visited is returned.
MonoClass* FindClassInLoadedAssemblies(const char* nameSpace, const char* name)
{
    if (IsEmptyName(name) || nameSpace == nullptr)
        return nullptr;
    LoadedAssemblySearch search = {nameSpace, name, nullptr};
    mono_assembly_foreach(SearchLoadedAssembly, &search);
    return search.found;
}

void SetupScriptingSecurity()
{
    // Security and verification stay off: Debian's Mono only has them as
    // command-line options, which are never given.
    mono_security_set_core_clr_platform_callback(
        [](const char* imagePath) -> mono_bool { return IsPlatformAssembly(imagePath); });
}

MonoClass* ClassForClassID(int classID)
{
    // The published size is zero whenever there is no table, so the null pointer is never indexed.
    return classID >= 0 && static_cast<std::size_t>(classID) < gClassIDToScriptingClassSize
               ? gClassIDToScriptingClass[classID]
               : nullptr;
}

// Takes effect when the next ID list is created; a list that already exists keeps the record it
// was given.
void SetGUIIDListRecord(void* record)
{
    gGUIIDListRecord = record;
}
