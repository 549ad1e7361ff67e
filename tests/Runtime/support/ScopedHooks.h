#pragma once
// Hooks a test installs for as long as this object lives. Whatever was
// installed before (the engine's own implementation from start-up, or the
// doing-nothing default) is put back afterwards, so the next test finds the
// seams as start-up left them, whatever order the tests run in.

#include <tuple>

#include "Runtime/Misc/InstalledHooks.h"

template <class... Hooks> class ScopedHooks
{
public:
    template <class Implementation>
    explicit ScopedHooks(Implementation* hooks) : m_Previous(&InstalledHooks<Hooks>::Get()...)
    {
        (InstalledHooks<Hooks>::Install(hooks), ...);
    }
    ~ScopedHooks()
    {
        std::apply([](Hooks*... previous) { (InstalledHooks<Hooks>::Install(previous), ...); }, m_Previous);
    }
    ScopedHooks(const ScopedHooks&) = delete;
    ScopedHooks& operator=(const ScopedHooks&) = delete;

private:
    std::tuple<Hooks*...> m_Previous;
};
