using System;
using System.Reflection;

namespace MirunEngine
{
    // Calls a script method by name for the host when the argument is not of
    // the parameter's exact type; the class library's binder decides what
    // converts.
    class SetupCoroutine
    {
        const BindingFlags kInstanceMethod = BindingFlags.InvokeMethod | BindingFlags.Public |
                                             BindingFlags.NonPublic | BindingFlags.Instance;
        const BindingFlags kStaticMethod = BindingFlags.InvokeMethod | BindingFlags.Public |
                                           BindingFlags.NonPublic | BindingFlags.Static;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            return behaviour.GetType().InvokeMember(name, kInstanceMethod, null, behaviour, Arguments(variable), null,
                                                    null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            return klass.InvokeMember(name, kStaticMethod, null, null, Arguments(variable), null, null, null);
        }

        static object[] Arguments(object variable)
        {
            return variable != null ? new object[] { variable } : null;
        }
    }
}
