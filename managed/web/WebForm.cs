using System.Collections;
using System.Text;

namespace MirunEngine
{
    // Fields to post, sent URL-encoded.
    public sealed class WebForm
    {
        readonly StringBuilder m_Fields = new StringBuilder();

        public void AddField(string fieldName, string value)
        {
            if (m_Fields.Length > 0)
                m_Fields.Append('&');
            AppendEscaped(fieldName);
            m_Fields.Append('=');
            AppendEscaped(value);
        }

        // Letters, digits and "-._~" as they are; every other UTF-8 byte as %XX.
        void AppendEscaped(string text)
        {
            foreach (byte b in Encoding.UTF8.GetBytes(text))
            {
                char c = (char)b;
                bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '.' || c == '_' || c == '~';
                if (plain)
                    m_Fields.Append(c);
                else
                    m_Fields.Append('%').Append(b.ToString("X2"));
            }
        }

        public Hashtable headers
        {
            get
            {
                Hashtable result = new Hashtable();
                result["Content-Type"] = "application/x-www-form-urlencoded";
                return result;
            }
        }

        public byte[] data
        {
            get { return Encoding.UTF8.GetBytes(m_Fields.ToString()); }
        }
    }
}
