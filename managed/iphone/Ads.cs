using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public enum ADSizeIdentifier
    {
        Portrait = 1,
        Landscape = 2
    }

    public enum ADPosition
    {
        Manual = 0,
        Top = 1,
        Bottom = 2
    }

    // The last failure of an ad, as the platform told it; a copy that later
    // failures leave alone.
    public sealed class ADError
    {
        int m_Code;
        string m_Description;
        string m_Reason;

        public int code { get { return m_Code; } }
        public string description { get { return m_Description; } }
        public string reason { get { return m_Reason; } }
    }

    // An ad banner, hidden until shown. On a platform without ads every
    // member does nothing and reads false, zero or null.
    public sealed class ADBannerView
    {
        // The native record, made by InitWrapper and released by Destroy.
#pragma warning disable 169
        IntPtr m_Ptr;
#pragma warning restore 169

        public ADBannerView()
        {
            InitWrapper();
        }

        ~ADBannerView()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Show();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Hide();

        public extern bool loaded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool visible { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool actionInProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelAction();

        public extern ADError error { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool autoSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Setting it places the banner at once.
        public extern ADPosition autoPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector2 position
        {
            get
            {
                Vector2 value = new Vector2();
                INTERNAL_get_position(ref value);
                return value;
            }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_position(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_position(ref Vector2 value);

        public extern ADSizeIdentifier currentSizeIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern ADSizeIdentifier[] requiredSizeIdentifiers { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // In pixels; zero on a platform without ads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector2 GetSizeFromSizeIdentifier(ADSizeIdentifier identifier);
    }

    // A full-screen ad, shown once loaded by Present.
    public sealed class ADInterstitialAd
    {
#pragma warning disable 169
        IntPtr m_Ptr;
#pragma warning restore 169

        public ADInterstitialAd()
        {
            InitWrapper();
        }

        ~ADInterstitialAd()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public extern bool loaded { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Loaded and presented.
        public extern bool visible { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // False while not loaded; pauses the player while the ad shows.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Present();

        public extern bool actionInProgress { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelAction();

        public extern ADError error { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
