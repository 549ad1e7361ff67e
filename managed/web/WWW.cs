using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace MirunEngine
{
    // A download started at construction and polled by the script. Its first
    // field is the engine download, of which it holds one reference until it
    // is disposed or collected.
    public sealed class WWW : IDisposable
    {
#pragma warning disable 169
        IntPtr nativeRequest;
#pragma warning restore 169

        const string StatusKey = "STATUS";
        const string StatusLinePrefix = "HTTP/";
        const string HeaderSeparator = ": ";
        const string ContentTypeKey = "CONTENT-TYPE";
        const string CharsetMarker = "charset";

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, WebForm form)
        {
            InitWWW(url, form.body, FlattenHeaders(form.requestHeaders));
        }

        // An empty array is sent as a GET without the headers.
        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenHeaders(headers));
        }

        // The bundle of (url, version) through the disk cache.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern WWW(string url, int version);

        public static WWW OpenCached(string url, int version)
        {
            return new WWW(url, version);
        }

        public static Texture2D FetchTexture(string url)
        {
            return new WWW(url).texture;
        }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        // Name, value, name, value ... in the order the table gives them.
        static string[] FlattenHeaders(IDictionary headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int at = 0;
            IEnumerator entries = headers.GetEnumerator();
            try
            {
                while (entries.MoveNext())
                {
                    DictionaryEntry header = (DictionaryEntry)entries.Current;
                    flat[at++] = header.Key.ToString();
                    flat[at++] = header.Value.ToString();
                }
            }
            finally
            {
                IDisposable disposable = entries as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return flat;
        }

        // The status line under "STATUS", every "Name: value" line under its
        // upper-case name (the last of equal names wins); other lines are skipped.
        static Dictionary<string, string> ParseHeaderText(string headerText)
        {
            if (headerText == null)
                throw new ArgumentException("The header text is null.", "headerText");
            Dictionary<string, string> headers = new Dictionary<string, string>();
            using (StringReader reader = new StringReader(headerText))
            {
                bool first = true;
                string line;
                while ((line = reader.ReadLine()) != null)
                {
                    if (first)
                    {
                        first = false;
                        if (line.StartsWith(StatusLinePrefix, StringComparison.Ordinal))
                        {
                            headers[StatusKey] = line;
                            continue;
                        }
                    }
                    int separator = line.IndexOf(HeaderSeparator, StringComparison.Ordinal);
                    if (separator == -1)
                        continue;
                    headers[line.Substring(0, separator).ToUpper()] = line.Substring(separator + HeaderSeparator.Length);
                }
            }
            return headers;
        }

        public Dictionary<string, string> responseHeaders
        {
            get
            {
                RequireDone();
                return ParseHeaderText(responseHeadersString);
            }
        }

        public string text
        {
            get
            {
                RequireDone();
                return TextEncodingOfResponse().GetString(bytes);
            }
        }

        public string contentText
        {
            get { return text; }
        }

        void RequireDone()
        {
            if (!isDone)
                throw new MirunException("The web request has not finished yet: wait until isDone is true.");
        }

        // The charset the response's content type names, else UTF-8.
        Encoding TextEncodingOfResponse()
        {
            string contentType;
            if (!responseHeaders.TryGetValue(ContentTypeKey, out contentType))
                return Encoding.UTF8;
            int marker = contentType.IndexOf(CharsetMarker, StringComparison.OrdinalIgnoreCase);
            if (marker == -1)
                return Encoding.UTF8;
            int equals = contentType.IndexOf('=', marker);
            if (equals == -1)
                return Encoding.UTF8;
            string name = contentType.Substring(equals + 1).Trim().Trim('\'', '"').Trim();
            try
            {
                return Encoding.GetEncoding(name);
            }
            catch (Exception)
            {
                Debug.LogLevel0("Unsupported encoding of the response: '" + name + "'; read as UTF-8 instead.");
                return Encoding.UTF8;
            }
        }

        public static string UrlEscape(string s)
        {
            return UrlEscape(s, Encoding.UTF8);
        }

        public static string UrlEscape(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.Length == 0)
                return "";
            return WebTextCodec.UrlEncodeText(s, e);
        }

        public static string UrlUnescape(string s)
        {
            return UrlUnescape(s, Encoding.UTF8);
        }

        // A string with nothing to unescape comes back as the same object.
        public static string UrlUnescape(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') == -1 && s.IndexOf('+') == -1)
                return s;
            return WebTextCodec.UrlDecodeText(s, e);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float uploadProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Null when there is none.
        public extern string error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string url { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string responseHeadersString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern ThreadPriority threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // 0 until the download has finished.
        public extern int size { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Empty until the download has finished.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Texture2D texture
        {
            get { return GetTexture(false); }
        }

        public Texture2D unreadableTexture
        {
            get { return GetTexture(true); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        public AudioClip audioClip
        {
            get { return GetAudioClip(true); }
        }

        public AudioClip GetAudioClip(bool threeD)
        {
            return GetAudioClip(threeD, false);
        }

        public AudioClip GetAudioClip(bool threeD, bool stream)
        {
            return GetAudioClip(threeD, stream, (AudioType)0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType);

        public extern AudioClip oggVorbis { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadMirunWeb();

        // The text of url only when its download has finished at once, else "".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetURL(string url);
    }
}
