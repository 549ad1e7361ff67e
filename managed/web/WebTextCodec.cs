using System;
using System.IO;
using System.Text;

namespace MirunEngine
{
    // Byte-level escaping: URL encoding ('%', space as '+', lower-case hex)
    // and the quoted-printable form of header words ('=', space as '_',
    // upper-case hex), with their decoders.
    public static class WebTextCodec
    {
        static readonly byte[] upperHexDigits;
        static readonly byte[] lowerHexDigits;
        static readonly byte urlEscapeByte;
        static readonly byte urlSpaceByte;
        static readonly byte[] urlReservedBytes;
        static readonly byte qpEscapeByte;
        static readonly byte qpSpaceByte;
        static readonly byte[] qpReservedBytes;

        static WebTextCodec()
        {
            upperHexDigits = Encoding.ASCII.GetBytes("0123456789ABCDEF");
            lowerHexDigits = Encoding.ASCII.GetBytes("0123456789abcdef");
            urlEscapeByte = (byte)'%';
            urlSpaceByte = (byte)'+';
            // The escape byte, the delimiters of URIs (less the marks "!*'",
            // which stay plain) and the printable characters a URI never holds.
            urlReservedBytes = Encoding.ASCII.GetBytes("%+&=#?/:;@$,()\"<>[]\\^`{|}");
            qpEscapeByte = (byte)'=';
            qpSpaceByte = (byte)'_';
            // What may not stand inside an encoded word, nor inside the quoted
            // parameter that holds it.
            qpReservedBytes = Encoding.ASCII.GetBytes("=?_\"\\()<>");
        }

        // Anything but a hex digit makes the byte '?'.
        public static byte HexPairToByte(byte[] input, int offset)
        {
            int result = 0;
            for (int i = 0; i < 2; ++i)
            {
                int c = input[offset + i];
                int v;
                if (c >= '0' && c <= '9')
                    v = c - 48;
                else if (c >= 'A' && c <= 'F')
                    v = c - 55;
                else if (c >= 'a' && c <= 'f')
                    v = c - 87;
                else
                    return 63;
                result = result * 16 + v;
            }
            return (byte)result;
        }

        public static byte[] ByteToHexPair(byte b, byte[] digits)
        {
            return new byte[] { digits[b >> 4], digits[b & 15] };
        }

        public static string UrlEncodeText(string toEncode)
        {
            return UrlEncodeText(toEncode, Encoding.UTF8);
        }

        public static string UrlEncodeText(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(UrlEncodeBytes(e.GetBytes(toEncode)));
        }

        public static byte[] UrlEncodeBytes(byte[] input)
        {
            return EscapeBytes(input, urlEscapeByte, urlSpaceByte, urlReservedBytes, false);
        }

        public static string QpEncodeText(string toEncode)
        {
            return QpEncodeText(toEncode, Encoding.UTF8);
        }

        public static string QpEncodeText(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(QpEncodeBytes(e.GetBytes(toEncode)));
        }

        public static byte[] QpEncodeBytes(byte[] input)
        {
            return EscapeBytes(input, qpEscapeByte, qpSpaceByte, qpReservedBytes, true);
        }

        public static byte[] EscapeBytes(byte[] input, byte escChar, byte space, byte[] forbidden, bool uppercase)
        {
            using (MemoryStream stream = new MemoryStream(input.Length * 2))
            {
                foreach (byte b in input)
                {
                    if (b == 32)
                    {
                        stream.WriteByte(space);
                    }
                    else if (b < 32 || b > 126 || ContainsByte(forbidden, b))
                    {
                        stream.WriteByte(escChar);
                        stream.Write(ByteToHexPair(b, uppercase ? upperHexDigits : lowerHexDigits), 0, 2);
                    }
                    else
                    {
                        stream.WriteByte(b);
                    }
                }
                return stream.ToArray();
            }
        }

        public static bool ContainsByte(byte[] array, byte b)
        {
            return Array.IndexOf(array, b) != -1;
        }

        public static string UrlDecodeText(string toDecode)
        {
            return UrlDecodeText(toDecode, Encoding.UTF8);
        }

        public static string UrlDecodeText(string toDecode, Encoding e)
        {
            return e.GetString(UrlDecodeBytes(Encoding.ASCII.GetBytes(toDecode)));
        }

        public static byte[] UrlDecodeBytes(byte[] input)
        {
            return UnescapeBytes(input, urlEscapeByte, urlSpaceByte);
        }

        public static string QpDecodeText(string toDecode)
        {
            return QpDecodeText(toDecode, Encoding.UTF8);
        }

        public static string QpDecodeText(string toDecode, Encoding e)
        {
            return e.GetString(QpDecodeBytes(Encoding.ASCII.GetBytes(toDecode)));
        }

        public static byte[] QpDecodeBytes(byte[] input)
        {
            return UnescapeBytes(input, qpEscapeByte, qpSpaceByte);
        }

        // An escape byte too close to the end to hold two digits stays as it is.
        public static byte[] UnescapeBytes(byte[] input, byte escChar, byte space)
        {
            using (MemoryStream stream = new MemoryStream(input.Length))
            {
                for (int i = 0; i < input.Length; ++i)
                {
                    if (input[i] == space)
                    {
                        stream.WriteByte(32);
                    }
                    else if (input[i] == escChar && i + 2 < input.Length)
                    {
                        stream.WriteByte(HexPairToByte(input, i + 1));
                        i += 2;
                    }
                    else
                    {
                        stream.WriteByte(input[i]);
                    }
                }
                return stream.ToArray();
            }
        }

        public static bool IsSevenBitClean(string s)
        {
            return IsSevenBitClean(s, Encoding.UTF8);
        }

        public static bool IsSevenBitClean(string s, Encoding e)
        {
            return IsSevenBitClean(e.GetBytes(s));
        }

        public static bool IsSevenBitClean(byte[] input)
        {
            foreach (byte b in input)
            {
                if (b < 32 || b > 126)
                    return false;
            }
            return true;
        }
    }
}
