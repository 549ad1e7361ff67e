using System;

namespace MirunEngine
{
    // One 32-bit word, red in the lowest-addressed byte.
    public struct Color32
    {
        public byte r, g, b, a;

        const float ByteScale = 255f;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // Truncated toward zero; the clamped t keeps every channel in 0..255.
        public static Color32 Lerp(Color32 from, Color32 to, float t)
        {
            t = Mathf.ClampUnit(t);
            return new Color32(LerpChannel(from.r, to.r, t), LerpChannel(from.g, to.g, t), LerpChannel(from.b, to.b, t),
                               LerpChannel(from.a, to.a, t));
        }

        static byte LerpChannel(byte from, byte to, float t)
        {
            return (byte)(from + (to - from) * t);
        }

        static byte ToByte(float channel)
        {
            return (byte)(Mathf.ClampUnit(channel) * ByteScale);
        }

        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color(c.r / ByteScale, c.g / ByteScale, c.b / ByteScale, c.a / ByteScale);
        }

        public override string ToString()
        {
            return String.Format(Color.FormattedChannels, new object[] { r, g, b, a });
        }

        public string ToString(string format)
        {
            return String.Format(Color.FormattedChannels, r.ToString(format), g.ToString(format), b.ToString(format),
                                 a.ToString(format));
        }
    }
}
