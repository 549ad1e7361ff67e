using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Material values for one draw, keyed by property ID. The native block is
    // this object's own: made by the constructor, released by the finalizer.
    // A draw given the block copies its values, so it may be cleared or
    // refilled at once.
    public sealed class MaterialPropertyBlock
    {
        // Written and cleared by the native side only.
#pragma warning disable 169
        IntPtr nativeBlock;
#pragma warning restore 169

        public MaterialPropertyBlock()
        {
            InitBlock();
        }

        ~MaterialPropertyBlock()
        {
            DestroyBlock();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitBlock();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyBlock();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddFloat(int nameID, float value);

        public void AddFloat(string propertyName, float value)
        {
            AddFloat(Shader.PropertyToID(propertyName), value);
        }

        public void AddVector(string propertyName, Vector4 value)
        {
            AddVector(Shader.PropertyToID(propertyName), value);
        }

        public void AddVector(int nameID, Vector4 value)
        {
            INTERNAL_CALL_AddVector(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddVector(MaterialPropertyBlock self, int nameID, ref Vector4 value);

        public void AddColor(string propertyName, Color value)
        {
            AddColor(Shader.PropertyToID(propertyName), value);
        }

        public void AddColor(int nameID, Color value)
        {
            INTERNAL_CALL_AddColor(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddColor(MaterialPropertyBlock self, int nameID, ref Color value);

        public void AddMatrix(string propertyName, Matrix4x4 value)
        {
            AddMatrix(Shader.PropertyToID(propertyName), value);
        }

        public void AddMatrix(int nameID, Matrix4x4 value)
        {
            INTERNAL_CALL_AddMatrix(this, nameID, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddMatrix(MaterialPropertyBlock self, int nameID, ref Matrix4x4 value);
    }
}
