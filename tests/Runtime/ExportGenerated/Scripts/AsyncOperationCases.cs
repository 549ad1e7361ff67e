using System;
using MirunEngine;

static class AsyncOperationCases
{
    public static void ReadAndPrioritise(AsyncOperation operation)
    {
        Check.That(!operation.isDone, "not done");
        Check.Equal(0.25f, operation.progress, "progress");
        operation.priority = 7;
        Check.Equal(7, operation.priority, "priority");
    }

    public static void AnEmptyHandleRaises(AsyncOperation empty)
    {
        Check.Throws<NullReferenceException>(() => GC.KeepAlive(empty.isDone), "isDone");
        Check.Throws<NullReferenceException>(() => GC.KeepAlive(empty.progress), "progress");
        Check.Throws<NullReferenceException>(() => { empty.priority = 1; }, "priority");
    }

    // The finalizer's release, called as the collector would.
    public static void Release(AsyncOperation operation)
    {
        typeof(AsyncOperation).GetMethod("InternalDestroy", System.Reflection.BindingFlags.Instance |
                                         System.Reflection.BindingFlags.NonPublic).Invoke(operation, null);
    }
}
