using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace MirunEngine
{
    // The four bits the engine keeps of an object's hide flags.
    [Flags]
    public enum HideFlags
    {
        None = 0,
        HideInHierarchy = 1,
        HideInInspector = 2,
        DontSave = 4,
        NotEditable = 8,
        HideAndDontSave = 13
    }

    // The managed twin of a native engine object. It only names its native
    // object: native code writes both fields when it binds the twin and
    // clears the pointer when the native object dies, so every identity and
    // liveness question goes to native code.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        int instanceID;
#pragma warning disable 169
        IntPtr nativePointer;
#pragma warning restore 169

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        public override int GetHashCode()
        {
            return instanceID;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CompareBaseObjects(Object lhs, Object rhs);

        public int ReadInstanceID()
        {
            return instanceID;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_CloneSingle(Object source);

        static Object Internal_InstantiateSingle(Object source, Vector3 position, Quaternion rotation)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(source, ref position, ref rotation);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object source, ref Vector3 position,
                                                                      ref Quaternion rotation);

        public static Object CloneAt(Object source, Vector3 position, Quaternion rotation)
        {
            RequireArgument(source, "The object to clone at a place is null.");
            return Internal_InstantiateSingle(source, position, rotation);
        }

        public static Object Clone(Object source)
        {
            RequireArgument(source, "The object to clone is null.");
            return Internal_CloneSingle(source);
        }

        // Only a null reference fails: a destroyed object is for native code to refuse.
        static void RequireArgument(object argument, string message)
        {
            if (argument == null)
                throw new ArgumentException(message);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void Destroy(Object obj)
        {
            Destroy(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool flag);

        public static void DestroyImmediate(Object obj)
        {
            DestroyImmediate(obj, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        public static Object FindFirstObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects.Length > 0 ? objects[0] : null;
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        public extern HideFlags hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObject(Object obj)
        {
            DestroyObject(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type type);

        public static Object[] FindObjectsOfTypeEverywhere(Type type)
        {
            return Resources.FindObjectsOfTypeAll(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern override string ToString();

        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        public static bool operator ==(Object a, Object b)
        {
            return CompareBaseObjects(a, b);
        }

        public static bool operator !=(Object a, Object b)
        {
            return !CompareBaseObjects(a, b);
        }

        // The class's declared shape ends with this empty method; nothing calls it.
        void EndOfMembers() {}
    }
}
