using System;
using System.Reflection;
using MirunEngine;

static class CoroutineCases
{
    // The finalizer's release, called as the collector would.
    public static void Release(Coroutine coroutine)
    {
        typeof(Coroutine).GetMethod("ReleaseCoroutine", BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(coroutine, null);
    }

    // Runs the finalizers of coroutines earlier cases dropped, so their
    // releases are queued before a case counts live records.
    public static void FinalizeDropped()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }
}
