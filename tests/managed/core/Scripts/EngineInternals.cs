using System;
using System.Reflection;
using MirunEngine;

// The engine's classes that only the host calls, reached as the host reaches
// them: by name, with what they throw passed on as it is.
static class EngineInternals
{
    public static object Call(string className, string method, params object[] arguments)
    {
        Type klass = typeof(MonoBehaviour).Assembly.GetType("MirunEngine." + className, true);
        try
        {
            return klass.GetMethod(method, BindingFlags.Public | BindingFlags.Static).Invoke(null, arguments);
        }
        catch (TargetInvocationException wrapped)
        {
            throw wrapped.InnerException;
        }
    }
}
