using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A texture on the screen.
    public sealed class GUITexture : GUIElement
    {
        public Color color
        {
            get { Color value = new Color(); INTERNAL_get_color(ref value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_color(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_color(ref Color value);

        public extern Texture texture { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Pixels added to the element's rectangle on each side.
        public Rect pixelInset
        {
            get { Rect value = new Rect(); INTERNAL_get_pixelInset(ref value); return value; }
            set { INTERNAL_set_pixelInset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_pixelInset(ref Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_pixelInset(ref Rect value);
    }
}
