using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public class Texture : Object
    {
        // Textures are made through the derived classes.
        public Texture()
        {
        }

        // The four slots after Object's, in this order (each setter before
        // its getter, height first): render textures override all four and
        // can be resized through them; other textures cannot.
        public virtual int height
        {
            set { throw new Exception("The height of this texture cannot be set; make a new texture instead."); }
            get { return Internal_GetHeight(this); }
        }

        public virtual int width
        {
            set { throw new Exception("The width of this texture cannot be set; make a new texture instead."); }
            get { return Internal_GetWidth(this); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetWidth(Texture texture);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHeight(Texture texture);

        // One over the width and the height.
        public Vector2 texelSize
        {
            get { Vector2 size; Internal_GetTexelSize(this, out size); return size; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTexelSize(Texture texture, out Vector2 size);

        public extern FilterMode filterMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int anisoLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextureWrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float mipMapBias { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The graphics device's name for the texture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetNativeTextureID();

        // Every loaded texture follows a change of these at once.
        public static extern AnisotropicFiltering anisotropicFiltering { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int masterTextureLimit { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
