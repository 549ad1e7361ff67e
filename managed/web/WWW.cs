using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A download started at construction and polled by the script. Its first
    // field is the engine download, of which it holds one reference until it
    // is disposed or collected.
    public sealed class WWW : IDisposable
    {
#pragma warning disable 169
        IntPtr m_Ptr;
#pragma warning restore 169

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, WebForm form)
        {
            InitWWW(url, form.data, FlattenHeaders(form.headers));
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

        public static WWW LoadFromCacheOrDownload(string url, int version)
        {
            return new WWW(url, version);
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
        static string[] FlattenHeaders(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int at = 0;
            foreach (DictionaryEntry header in headers)
            {
                flat[at++] = header.Key.ToString();
                flat[at++] = header.Value.ToString();
            }
            return flat;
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

        public string text
        {
            get { return System.Text.Encoding.UTF8.GetString(bytes); }
        }

        public Texture2D texture
        {
            get { return GetTexture(false); }
        }

        public Texture2D textureNonReadable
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
            return GetAudioClip(threeD, stream, AudioType.Unknown);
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
