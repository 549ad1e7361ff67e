using System;

namespace MirunEngine
{
    // The input, keyboard and device records native code writes in place, in the
    // engine's layouts, so start-up's layout check finds them.
    public struct Touch
    {
        public int m_FingerId;
        public Vector2 m_Position, m_PositionDelta;
        public float m_TimeDelta;
        public int m_TapCount, m_Phase;
    }
    public struct iPhoneTouch
    {
        public int m_FingerId;
        public Vector2 m_Position, m_PositionDelta;
        public float m_TimeDelta;
        public int m_TapCount, m_Phase;
    }
    public struct AccelerationEvent { public Vector3 m_Acceleration; public float m_TimeDelta; }
    public struct iPhoneAccelerationEvent { public Vector3 m_Acceleration; public float m_TimeDelta; }
    public struct LocationInfo
    {
        public double m_Timestamp;
        public float m_Latitude, m_Longitude, m_Altitude, m_HorizontalAccuracy, m_VerticalAccuracy;
    }
    public struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        public string text, textPlaceholder;
        public int keyboardType, autocorrection, multiline, secure, alert;
    }
    public struct iPhoneKeyboard_InternalConstructorHelperArguments
    {
        public string text, textPlaceholder;
        public int keyboardType, autocorrection, multiline, secure, alert;
    }
    public sealed class TouchScreenKeyboard { public IntPtr keyboardWrapper; }
    public sealed class iPhoneKeyboard { public IntPtr keyboardWrapper; }
    public struct WebCamDevice { public string m_Name; public int m_Flags; }
    public sealed class ADBannerView { public IntPtr m_Ptr; }
    public sealed class ADInterstitialAd { public IntPtr m_Ptr; }
    public sealed class LocalNotification { public IntPtr notificationWrapper; }
    public sealed class RemoteNotification { public IntPtr notificationWrapper; }
}
