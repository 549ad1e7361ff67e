using System;
using System.Collections;

namespace MirunEngine
{
    public sealed class SerializeField : Attribute {}
    public sealed class HideInInspector : Attribute {}
    public sealed class SerializePrivateVariables : Attribute {}
    public sealed class ImageEffectOpaque : Attribute {}
    public sealed class ImageEffectTransformsToLDR : Attribute {}

    public class YieldInstruction {}
    public sealed class WaitForSeconds : YieldInstruction {}
    public sealed class WaitForFixedUpdate : YieldInstruction {}
    public sealed class WaitForEndOfFrame : YieldInstruction {}
    public sealed class Coroutine : YieldInstruction {}
    public class AsyncOperation : YieldInstruction {}
    public sealed class AssetBundleCreateRequest : AsyncOperation {}
    public sealed class AssetBundleRequest : AsyncOperation {}

    public sealed class Event {}
    public sealed class GUIStyle {}
    public sealed class AnimationCurve {}
    public sealed class AnimationEvent {}

    // The GUI's control ID list; its first field holds the native record.
    public sealed class IDList
    {
        IntPtr m_Ptr;
        public IntPtr Record { get { return m_Ptr; } }
    }

    static class SetupCoroutine
    {
        public static object InvokeMember(object behaviour, string name, object variable) { return null; }
        public static object InvokeStatic(Type type, string name, object variable) { return null; }
    }

    static class AttributeHelperEngine
    {
        public static Type[] GetRequiredComponents(Type klass) { return null; }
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
        public static string ExtractStackTrace() { return ""; }
        public static void ExtractStringFromExceptionInternal(object exception, out string message, out string stackTrace)
        {
            message = "";
            stackTrace = "";
        }
        public static string PostprocessStacktrace(string trace, bool stripEngineInternal) { return trace; }
    }

    public static class Application
    {
        static void CallLogCallback(string logString, string stackTrace, int type) {}
    }

    public static class GUIUtility
    {
        static int Internal_GetKeyboardControl() { return 0; }
        static void Internal_SetKeyboardControl(int value) {}
    }
}
