#pragma once

// The seam between the player loop and the subsystems it drives. Each
// neighbour's operations form one interface whose bodies do nothing; the
// subsystem installs its implementation when it starts, tests install a
// recording fake. Until then the pass runs without that subsystem.
template <class Hooks> class InstalledHooks
{
public:
    static Hooks& Get() { return *Slot(); }
    // Null restores the doing-nothing default. The hooks must outlive their installation.
    static void Install(Hooks* hooks) { Slot() = hooks != nullptr ? hooks : &Default(); }

private:
    static Hooks& Default()
    {
        static Hooks hooks;
        return hooks;
    }
    static Hooks*& Slot()
    {
        static Hooks* installed = &Default();
        return installed;
    }
};
