#pragma once

// Why FinishLoad runs; objects pick what to redo from it.
enum AwakeFromLoadMode
{
    // After Reset or ContextReset.
    kDefaultAwakeFromLoad = 0,
    // Bit 1 marks a load from a file: on the main thread, or integrated there
    // after the loading thread read it.
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 3,
    // After a state copy, and after a component was created and attached.
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    // The component's game object became active, or the component joined an
    // active game object.
    kActivateAwakeFromLoad = 8
};
