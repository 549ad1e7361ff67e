using System;
using System.Reflection;

namespace MirunEngine
{
    // Calls a script method by name for native code, which cannot convert the
    // argument to the parameter's type itself.
    static class SetupCoroutine
    {
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            return Invoke(behaviour.GetType(), behaviour, name, variable, BindingFlags.Instance);
        }

        public static object InvokeStatic(Type type, string name, object variable)
        {
            return Invoke(type, null, name, variable, BindingFlags.Static);
        }

        static object Invoke(Type type, object target, string name, object variable, BindingFlags kind)
        {
            MethodInfo method = type.GetMethod(name, kind | BindingFlags.Public | BindingFlags.NonPublic);
            if (method == null)
                throw new MissingMethodException(type.Name, name);
            ParameterInfo[] parameters = method.GetParameters();
            object[] arguments = parameters.Length == 1
                ? new object[] { Convert.ChangeType(variable, parameters[0].ParameterType) }
                : null;
            return method.Invoke(target, arguments);
        }
    }
}
