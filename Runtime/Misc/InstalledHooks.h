#pragma once

// The seam between the player loop and the subsystems it drives. Each
// neighbour's operations form one interface whose bodies do nothing; the
// subsystem installs its implementation when it starts, tests install a
// recording fake. Until then the pass runs without that subsystem.
template <class Hooks> class InstalledHooks
{
public:
    static Hooks& Get()
    {
        Hooks* installed = s_Installed;
        return installed != nullptr ? *installed : Default();
    }
    // Null while the default stands: for a hot caller that knows the
    // default's answer and so need not keep anything across making it.
    static Hooks* Installed() { return s_Installed; }
    // Null restores the doing-nothing default. The hooks must outlive their installation.
    static void Install(Hooks* hooks) { s_Installed = hooks; }

private:
    // Out of line, so that a caller keeps nothing across its guard's calls.
    [[gnu::noinline]] static Hooks& Default()
    {
        static Hooks hooks;
        return hooks;
    }
    // Null while the default stands; constant, so that reading it needs no guard.
    static inline constinit Hooks* s_Installed = nullptr;
};
