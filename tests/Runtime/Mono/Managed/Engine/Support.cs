using System;
using System.Collections;

namespace MirunEngine
{
    public sealed class SerializeField : Attribute {}
    public sealed class HideInInspector : Attribute {}
    public sealed class SerializePrivateVariables : Attribute {}
    public sealed class ImageEffectOpaque : Attribute {}
    public sealed class ImageEffectTransformsToLDR : Attribute {}
    public sealed class RPC : Attribute {}

    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public RequireComponent(Type requiredComponent) { m_Type0 = requiredComponent; }
        public RequireComponent(Type first, Type second) { m_Type0 = first; m_Type1 = second; }
    }

    // Points at the native packer only while the engine serializes through it.
    public sealed class BitStream
    {
#pragma warning disable 169
        IntPtr packer;
#pragma warning restore 169
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern bool IsWriting();
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern void SerializeInt(ref int value);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern void SerializeVector3(ref Vector3 value);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern void SerializeString(ref string value);
        public bool isWriting { get { return IsWriting(); } }
        public void Serialize(ref int value) { SerializeInt(ref value); }
        public void Serialize(ref Vector3 value) { SerializeVector3(ref value); }
        public void Serialize(ref string value) { SerializeString(ref value); }
    }
    // The native call record's layout: seconds, sender, receiving view.
    public struct NetworkMessageInfo
    {
        public double timestamp;
        public NetworkPlayer sender;
        public NetworkViewID networkViewID;
    }
    public struct NetworkPlayer { public int index; }
    public struct NetworkViewID { public int levelPrefix, id, type; }

    public class YieldInstruction {}
    // Native code reads the first fields of these; scripts never do.
#pragma warning disable 169, 414
    public sealed class WaitForSeconds : YieldInstruction
    {
        float m_Seconds;
        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }
    public sealed class WaitForFixedUpdate : YieldInstruction {}
    public sealed class WaitForEndOfFrame : YieldInstruction {}

    // The native coroutine record it stands for is its first field; the
    // record is told when the object is collected.
    public sealed class Coroutine : YieldInstruction
    {
        IntPtr m_Ptr;
        Coroutine() {}
        ~Coroutine() { ReleaseCoroutine(); }
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();
    }

    public class AsyncOperation : YieldInstruction
    {
        IntPtr m_Ptr;
    }

    // The native download it stands for is its first field.
    public sealed class WWW
    {
        IntPtr m_Ptr;
        WWW() {}
    }
#pragma warning restore 169, 414
    public sealed class AssetBundleCreateRequest : AsyncOperation {}
    public sealed class AssetBundleRequest : AsyncOperation
    {
        internal Object m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;
    }

    // The native event's fields, in place after the object header.
    [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
    public sealed class Event
    {
        int m_Type;
        Vector2 m_MousePosition;
        Vector2 m_Delta;
        int m_Button;
        int m_Modifiers;
        float m_Pressure;
        int m_ClickCount;
        char m_Character;
        char m_KeyCode;
        IntPtr m_CommandName;

        public static Event current;
        public int type { get { return m_Type; } }
        public Vector2 mousePosition { get { return m_MousePosition; } }
        public char character { get { return m_Character; } }
        public void Use() { m_Type = 12; }
    }
    // Records each hand-over of its read fields to the native style.
    [Serializable]
    public class GUIStyle
    {
        public static int applied;
        public int fontSize;
        void Apply() { applied++; }
    }
    // The records a style draw passes by reference, in the engine's layouts.
    struct Internal_DrawArguments
    {
        public Object image;
        public IntPtr style;
        public Rect position;
    }
    struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr style;
        public Object image;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
    }
#pragma warning disable 169, 414
    // The animation records in the engine's layouts: the native record first.
    public class NativePointerReference
    {
        IntPtr nativePointer;
    }
    public sealed class AnimationCurve
    {
        IntPtr nativeCurve;
    }
    // A dispatched event; its first field holds the native record while the
    // handler runs.
    [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
        IntPtr nativeEvent;
        int source;
        public IntPtr Record { get { return nativeEvent; } }
    }
#pragma warning restore 169, 414

    // The GUI's control ID list; its first field holds the native record.
    public sealed class IDList
    {
        IntPtr m_Ptr;
        public IntPtr Record { get { return m_Ptr; } }
    }

    static class SetupCoroutine
    {
        public static object InvokeMember(object behaviour, string name, object variable)
        {
            return Invoke(behaviour.GetType(), behaviour, name, variable, System.Reflection.BindingFlags.Instance);
        }

        public static object InvokeStatic(Type type, string name, object variable)
        {
            return Invoke(type, null, name, variable, System.Reflection.BindingFlags.Static);
        }

        // Converts the argument to the parameter's type, as native code cannot.
        static object Invoke(Type type, object target, string name, object variable, System.Reflection.BindingFlags kind)
        {
            System.Reflection.MethodInfo method = type.GetMethod(name,
                kind | System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.NonPublic);
            if (method == null)
                throw new MissingMethodException(type.Name, name);
            System.Reflection.ParameterInfo[] parameters = method.GetParameters();
            object[] arguments = parameters.Length == 1
                ? new object[] { Convert.ChangeType(variable, parameters[0].ParameterType) }
                : null;
            return method.Invoke(target, arguments);
        }
    }

    static class AttributeHelperEngine
    {
        // Every type the class's required-component attributes name, its
        // bases' included; null when there is none.
        public static Type[] GetRequiredComponents(Type klass)
        {
            System.Collections.Generic.List<Type> required = new System.Collections.Generic.List<Type>();
            foreach (RequireComponent attribute in klass.GetCustomAttributes(typeof(RequireComponent), true))
            {
                if (attribute.m_Type0 != null)
                    required.Add(attribute.m_Type0);
                if (attribute.m_Type1 != null)
                    required.Add(attribute.m_Type1);
            }
            return required.Count > 0 ? required.ToArray() : null;
        }
        public static bool CheckIsEditorScript(Type klass) { return false; }
    }

    public static class StackTraceUtility
    {
        public static string ProjectFolder = "";

        // A folder named "Refused" stands for one the scripts cannot use.
        public static void SetProjectFolder(string folder)
        {
            if (folder.StartsWith("/Refused/", System.StringComparison.Ordinal))
                throw new MirunException("project folder refused");
            ProjectFolder = folder;
        }
        // Tests make the two steps of logging an exception fail on purpose.
        public static bool FailExtracting;
        public static bool FailPostprocessing;

        public static string ExtractStackTrace() { return ""; }
        public static void ExtractStringFromExceptionInternal(object exception, out string message, out string stackTrace)
        {
            if (FailExtracting)
                throw new System.InvalidOperationException("extracting refused");
            System.Exception thrown = (System.Exception)exception;
            message = thrown.GetType().Name + ": " + thrown.Message;
            stackTrace = thrown.StackTrace ?? "";
        }

        // " in FILE:LINE" becomes " (at FILE:LINE)", the project folder stripped.
        public static string PostprocessStacktrace(string trace, bool stripEngineInternal)
        {
            if (FailPostprocessing)
                throw new System.InvalidOperationException("postprocessing refused");
            System.Text.StringBuilder text = new System.Text.StringBuilder();
            foreach (string entry in trace.Split('\n'))
            {
                string line = entry;
                int location = line.LastIndexOf(" in ", System.StringComparison.Ordinal);
                if (location >= 0)
                {
                    string file = line.Substring(location + 4).Trim();
                    if (ProjectFolder.Length > 0 && file.StartsWith(ProjectFolder, System.StringComparison.Ordinal))
                        file = file.Substring(ProjectFolder.Length);
                    line = line.Substring(0, location) + " (at " + file + ")";
                }
                text.Append(line).Append('\n');
            }
            return text.ToString();
        }
    }

    public static class Application
    {
        static void CallLogCallback(string logString, string stackTrace, int type) {}
    }

    // Records the native GUI calls as text for the tests.
    public static class GUI
    {
        static void BeginWindows(int skinMode, IDList idList, int second)
        {
            GUIUtility.Calls += "windows " + Event.current.type + ";";
        }
    }

    public static class GUIUtility
    {
        public static string Calls = "";
        public static bool HandleExceptions;

        static int Internal_GetKeyboardControl() { return 0; }
        static void Internal_SetKeyboardControl(int value) { Calls += "keyboard " + value + ";"; }

        static void SetBeginGUIArguments(Event evt, int skinMode, int instanceID, int useGUILayout, IDList idList)
        {
            Event.current = evt;
            Calls += "begin " + (evt != null) + " " + skinMode + " " + instanceID + " " + useGUILayout + " " +
                (idList != null) + ";";
        }
        static void BeginGUI() { Calls += "BeginGUI;"; }
        static void BeginTabControlSearch() { Calls += "tab search;"; }
        static void EndTabControlSearch(int direction) { Calls += "tab search ends " + direction + ";"; }
        static void EndGUI(int layoutType, int endFlag, IDList idList)
        {
            Calls += "end " + layoutType + " " + endFlag + " " + (idList != null) + ";";
        }
        static bool EndGUIFromException(Exception exception)
        {
            Calls += "fromException;";
            return HandleExceptions;
        }
    }
}
