#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The scripting part of the global manager: the known script assets and the
// tables through which native code reaches managed classes.
class ScriptingManager : public GlobalGameManager
{
public:
    struct ScriptOrder
    {
        bool operator()(const PPtr<MonoScript>& a, const PPtr<MonoScript>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    using ScriptSet = std::set<PPtr<MonoScript>, ScriptOrder, STLAllocator<PPtr<MonoScript>>>;

    ~ScriptingManager() override;

    // Builds the class-ID table: each class maps to the managed twin of its
    // nearest native ancestor that has one.
    virtual void RebuildClassIDToScriptingClass();
    // A new object of the class in the current domain, its constructor not
    // run; null for a null class.
    virtual MonoObject* InstantiateObject(MonoClass* klass);
    // The common class table and the stack-trace set-up.
    virtual void SetupAfterReload();

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    MonoClass* ClassIDToScriptingClass(int classID) const;
    // The native class whose own twin the class is (not a script's base); -1
    // for any other class. Searches by type ask this on every call.
    int ScriptingClassToClassID(MonoClass* klass) const;

    // Script searches walk the known scripts in instance-ID order, forget
    // those that no longer exist and return the first match, or null.
    MonoScript* FindScriptForClass(MonoClass* klass);
    MonoScript* FindScriptByClassName(const std::string& className);
    MonoScript* FindScriptByFullName(const std::string& className, const std::string& nameSpace,
                                     const std::string& assemblyName);
    void AddScript(MonoScript& script) { m_Scripts.insert(PPtr<MonoScript>(&script)); }

protected:
    ScriptingManager(MemLabelId label, ObjectCreationMode mode);
    void ResetClassTables();

    ScriptSet m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<MonoClass*> m_ClassIDToScriptingClass;
    std::unordered_map<MonoClass*, int> m_ScriptingClassToClassID;

private:
    template <typename Matches> MonoScript* FindScript(Matches matches);
};

// Owns the run's script assemblies: loads them once when it is loaded with
// the global managers, then answers class and method lookups by name.
class MonoManager final : public ScriptingManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 116;
    static constexpr const char* kClassName = "MonoManager";
    static constexpr bool kIsAbstract = false;

    // ReloadAssembly's results.
    enum ReloadResult
    {
        kReloadLoaded = 0,
        kReloadSomeFailed = 1,
        kReloadNoEngineAssembly = 2
    };

    MonoManager(MemLabelId label, ObjectCreationMode mode);
    ~MonoManager() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Loads the engine assembly, the assemblies whose files exist (from the
    // third on) and never the second.
    void FinishLoad(int awakeMode) override;

    // One bit per assembly name: which to load. Returns a ReloadResult.
    int ReloadAssembly(const std::vector<bool>& assemblies);
    void LoadAssemblies(const std::vector<bool>& assemblies);
    void RebuildClassIDToScriptingClass() override;
    void SetupAfterReload() override;

    // -1 when absent.
    int GetAssemblyIndex(const std::string& name) const;
    int GetAssemblyIndexOfImage(MonoImage* image) const;
    MonoImage* GetEngineImage() const;

    MonoClass* FindClassInAssemblies(const char* name, const char* nameSpace) const;
    MonoClass* GetEngineClass(const char* name, bool optional = false) const;
    MonoMethod* GetEngineMethod(const char* className, const char* methodName) const;
    MonoMethod* FindEngineMethod(const char* className, const char* methodName) const;
    MonoMethod* FindMethodInEngineNamespaces(const char* className, const char* methodName) const;
    MonoClass* FindClassInAssembly(const std::string& assemblyName, const char* nameSpace, const char* name) const;

    MonoVTable* ClassIDToVTable(int classID) const;
    // The GUI global state's managed ID list; null before the first reload.
    MonoObject* GetGUIIDList() const;
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }

private:
    void ReportFailedAssemblies(const std::vector<bool>& assemblies, bool& failed);
    void ResetAfterMissingEngine();
    void CreateGUIIDList();

    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoVTable*> m_ClassIDToVTable;
    std::uint32_t m_IDListHandle = 0;
    std::uint32_t m_ClipEnabledHandle = 0;
};

template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

MonoManager* GetMonoManager();
ScriptingManager* GetScriptingManager();

// Any class-library class; null when missing.
MonoClass* FindClassInCorlib(const char* nameSpace, const char* name);
// The last hit over every assembly loaded in the current domain.
MonoClass* FindClassInLoadedAssemblies(const char* nameSpace, const char* name);
// Installs IsPlatformAssembly for the runtime's security checks.
void SetupScriptingSecurity();

// The managed class for a native class ID: its nearest ancestor's twin.
// Null for an ID outside the table or while no engine assembly is loaded.
MonoClass* ClassForClassID(int classID);

// A new managed ID list whose first field holds `record`, kept by the pinned
// handle returned; 0 when there is no IDList class.
std::uint32_t NewGUIIDListTwin(void* record);

// The GUI's ID-list record that the managed ID list points at; the GUI
// dispatch sets it before the assemblies load. Until then the list holds 0.
void SetGUIIDListRecord(void* record);
