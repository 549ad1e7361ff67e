using System;
using System.Reflection;
using System.Security;

namespace MirunEngine
{
    // Calls into a helper assembly shipped apart from the engine, found by
    // name at the time of the call.
    public class ReflectedHelperCall
    {
        const string kHelperAssemblyName = "MirunEngine.Helpers";
        const string kHelperTypeName = "MirunEngine.Helpers.EngineHelper";
        const string kHelperMethodName = "CallHelper";
        const int kDefaultSecondArgument = 3000;

        // Null when the assembly cannot be loaded or has no such type.
        public static Type FindHelperType(string typeName, string assemblyName)
        {
            try
            {
                return Assembly.Load(assemblyName).GetType(typeName);
            }
            catch (Exception)
            {
                return null;
            }
        }

        public static MethodInfo FindHelperMethod(string methodName)
        {
            Type helper = FindHelperType(kHelperTypeName, kHelperAssemblyName);
            if (helper == null)
                throw new SecurityException("The engine's helper assembly could not be loaded.");
            MethodInfo method = helper.GetMethod(methodName);
            if (method == null)
                throw new SecurityException("The engine's helper has no method " + methodName);
            return method;
        }

        public static bool CallHelper(object value, int a, int b)
        {
            return (bool)FindHelperMethod(kHelperMethodName).Invoke(null, new object[] { value, a, b });
        }

        public static bool CallHelper(object value, int a)
        {
            return CallHelper(value, a, kDefaultSecondArgument);
        }
    }

    // The current date and time, for timing done by managed code.
    public class EngineClock
    {
        public static DateTime now { get { return DateTime.Now; } }
    }
}
