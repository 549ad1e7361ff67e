#pragma once

#include <string>
#include <vector>

class MonoManager;

// The Mono runtime of the test process: started once on the test data folder
// (its Managed/ holds the stand-in engine assembly, the test scripts and the
// class library) and never shut down, since Mono cannot start twice.

// The folder whose Data/Managed/ the runtime reads.
std::string MonoTestBundlePath();
std::string MonoTestManagedFolder();

// The manager of the whole run, loaded with the stand-in engine, a name that
// is never loaded and the test scripts; made on first use.
MonoManager& GetTestMonoManager();

// A second manager for tests that load other assembly lists. It takes the
// global slot while it lives; afterwards the run's manager gets the slot and
// its published tables back.
class ScopedMonoManager
{
public:
    explicit ScopedMonoManager(std::vector<std::string> assemblyNames);
    ~ScopedMonoManager();
    ScopedMonoManager(const ScopedMonoManager&) = delete;
    ScopedMonoManager& operator=(const ScopedMonoManager&) = delete;

    MonoManager& operator*() const { return *m_Manager; }
    MonoManager* operator->() const { return m_Manager; }

private:
    MonoManager* m_Manager;
};
