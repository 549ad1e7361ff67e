using System;

namespace MirunEngine
{
    // Channels are never clamped here; Color32's conversion clamps them.
    public struct Color
    {
        public float r, g, b, a;

        // Shared by the format-taking text form and both of Color32's.
        internal const string FormattedChannels = "RGBA({0}, {1}, {2}, {3})";

        public Color(float r, float g, float b, float a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        public Color(float r, float g, float b)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            a = 1f;
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return r;
                    case 1: return g;
                    case 2: return b;
                    case 3: return a;
                    default: throw VectorMath.BadIndex();
                }
            }
            set
            {
                switch (index)
                {
                    case 0: r = value; break;
                    case 1: g = value; break;
                    case 2: b = value; break;
                    case 3: a = value; break;
                    default: throw VectorMath.BadIndex();
                }
            }
        }

        public static Color Lerp(Color from, Color to, float t)
        {
            t = Mathf.ClampUnit(t);
            return new Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                             from.a + (to.a - from.a) * t);
        }

        public static Color opaqueRed { get { return new Color(1f, 0f, 0f, 1f); } }
        public static Color opaqueGreen { get { return new Color(0f, 1f, 0f, 1f); } }
        public static Color opaqueBlue { get { return new Color(0f, 0f, 1f, 1f); } }
        public static Color opaqueWhite { get { return new Color(1f, 1f, 1f, 1f); } }
        public static Color opaqueBlack { get { return new Color(0f, 0f, 0f, 1f); } }
        public static Color opaqueYellow { get { return new Color(1f, 0.92156863f, 0.015686275f, 1f); } }
        public static Color opaqueCyan { get { return new Color(0f, 1f, 1f, 1f); } }
        public static Color opaqueMagenta { get { return new Color(1f, 0f, 1f, 1f); } }
        public static Color opaqueGray { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
        public static Color opaqueGrey { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
        public static Color transparentBlack { get { return new Color(0f, 0f, 0f, 0f); } }

        public float luma { get { return 0.299f * r + 0.587f * g + 0.114f * b; } }

        public Color toLinear
        {
            get
            {
                return new Color(Mathf.GammaToLinearSpace(r), Mathf.GammaToLinearSpace(g),
                                 Mathf.GammaToLinearSpace(b), a);
            }
        }

        public Color toGamma
        {
            get
            {
                return new Color(Mathf.LinearToGammaSpace(r), Mathf.LinearToGammaSpace(g),
                                 Mathf.LinearToGammaSpace(b), a);
            }
        }

        public static Color operator +(Color x, Color y) { return new Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
        public static Color operator -(Color x, Color y) { return new Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
        public static Color operator *(Color x, Color y) { return new Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
        public static Color operator *(Color c, float d) { return new Color(c.r * d, c.g * d, c.b * d, c.a * d); }
        public static Color operator *(float d, Color c) { return new Color(c.r * d, c.g * d, c.b * d, c.a * d); }
        public static Color operator /(Color c, float d) { return new Color(c.r / d, c.g / d, c.b / d, c.a / d); }
        public static bool operator ==(Color x, Color y) { return (Vector4)x == (Vector4)y; }
        public static bool operator !=(Color x, Color y) { return (Vector4)x != (Vector4)y; }

        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
        public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

        public override int GetHashCode()
        {
            return ((Vector4)this).GetHashCode();
        }

        public override bool Equals(object other)
        {
            if (!(other is Color))
                return false;
            Color c = (Color)other;
            return VectorMath.SameComponent(r, c.r) && VectorMath.SameComponent(g, c.g) &&
                   VectorMath.SameComponent(b, c.b) && VectorMath.SameComponent(a, c.a);
        }

        public override string ToString()
        {
            return String.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", new object[] { r, g, b, a });
        }

        public string ToString(string format)
        {
            return String.Format(FormattedChannels, r.ToString(format), g.ToString(format), b.ToString(format),
                                 a.ToString(format));
        }
    }
}
